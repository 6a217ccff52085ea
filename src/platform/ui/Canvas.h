// Canvas: the root of a user interface. Its rectangle is the whole reference canvas, 1080 x 1920
// units in portrait with the origin at the bottom left, whatever its own transform says; the
// objects under it carry RectTransforms laid out from it (ui/RectLayout.h). Root canvases are
// drawn in ascending sortingOrder (equal orders in hierarchy order), each in hierarchy order.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"

namespace engine {

class Canvas : public Component {
 public:
  int sortingOrder = 0;  // canvases with a higher order are drawn over (and take presses before) lower ones

  void Awake() override;  // makes the world's event system (ui/EventSystem.h), which takes the input

  // The canvas nearest above an object (the object's own included), or null.
  static Canvas* NearestCanvas(const Object& object);
  // The canvas whose rectangle is the whole reference canvas: on the object, with no canvas above.
  static bool IsRootCanvas(const Object& object);
  // The active root canvases of a world in drawing order.
  static std::vector<Canvas*> RootCanvases(World& world);

  static void Reflect(TypeBuilder<Canvas>& t);
};

}  // namespace engine
