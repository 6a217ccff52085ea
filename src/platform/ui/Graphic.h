// Graphic: the base of everything the renderer draws on a canvas (images and text labels). It
// carries the tint colour, so a colour binding can drive any of them, and whether it catches the
// pointer in hit testing.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;  // catches presses (and keeps them from what lies below)

  // The colour to draw with: `color`, tinted by the look of a button that targets this graphic.
  Color DrawColor() const;

  static void Reflect(TypeBuilder<Graphic>& t);
};

}  // namespace engine
