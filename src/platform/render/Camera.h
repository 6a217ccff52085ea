// Camera: the orthographic view of the world. The object's position is the centre of the view;
// `orthographicSize` is half its height in world units (the width follows from the 9:16 view).
// A screen without a Camera is seen through the default one below.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"
#include "ui/RectLayout.h"

namespace engine {

class Camera : public Component {
 public:
  // The default view: x -5.9..5.9, y -11.5..9.5, so the weapon's start (y -10) sits above the
  // bottom edge and its end point (y 7) below the header.
  static constexpr float kDefaultSize = 10.5f;
  static constexpr float kDefaultCentreY = -1.0f;

  float orthographicSize = kDefaultSize;
  Color backgroundColor{0.08f, 0.09f, 0.14f, 1};

  // Where a world point appears on the canvas (reference units, origin bottom left).
  Vec2 WorldToCanvas(Vec3 world) const {
    const float unitsPerWorld = ui::kReferenceHeight / (2 * orthographicSize);
    const Vec3 centre = GetObject().Position();
    return {ui::kReferenceWidth / 2 + (world.x - centre.x) * unitsPerWorld,
            ui::kReferenceHeight / 2 + (world.y - centre.y) * unitsPerWorld};
  }

  static void Reflect(TypeBuilder<Camera>& t) {
    t.Field("orthographicSize", &Camera::orthographicSize).Field("backgroundColor", &Camera::backgroundColor);
  }
};

}  // namespace engine
