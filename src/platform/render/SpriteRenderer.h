// SpriteRenderer: draws a sprite at its object's world placement (position, z rotation, scale),
// tinted by `color` (and by the object's Animator tint when it has one). World objects draw in
// order of `sortingOrder`, then of the hierarchy; objects on the "VFx" layer draw above the rest.
#pragma once
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Reflection.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  const Sprite* sprite = nullptr;
  Color color{1, 1, 1, 1};
  int sortingOrder = 0;
  bool flipX = false;
  bool additive = false;  // light adds to what lies below (a glow)

  static void Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("additive", &SpriteRenderer::additive);
  }
};

}  // namespace engine
