// A placement in the plane: position, rotation in degrees (counter-clockwise) and scale. Bones
// and drawn parts of armatures chain these from the armature object down to each part.
#pragma once

#include "core/Angles.h"
#include "core/PortableTrig.h"
#include "core/Types.h"

namespace engine {

struct Transform2D {
  Vec2 position{0, 0};
  float rotation = 0;  // degrees
  Vec2 scale{1, 1};

  // A point given in this placement's local space, in the parent's space.
  Vec2 Apply(Vec2 local) const {
    const float rad = rotation * kDegToRad;
    float c = 0, s = 0;
    SinCos(rad, &s, &c);
    const Vec2 scaled{local.x * scale.x, local.y * scale.y};
    return {position.x + c * scaled.x - s * scaled.y, position.y + s * scaled.x + c * scaled.y};
  }
  // A child placement given relative to this one, in the parent's space (scale is carried along
  // each axis; shear from non-uniform scale under rotation is not kept).
  Transform2D operator*(const Transform2D& child) const {
    return {Apply(child.position), rotation + child.rotation, {scale.x * child.scale.x, scale.y * child.scale.y}};
  }
};

}  // namespace engine
