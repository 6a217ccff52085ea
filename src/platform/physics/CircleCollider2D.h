// engine::CircleCollider2D: a circle of a given radius around the collider's offset. A non-uniform
// world scale scales the radius by its larger axis.
#pragma once
#include <vector>

#include "core/Reflection.h"
#include "core/Types.h"
#include "physics/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
 public:
  float Radius() const { return _radius; }
  void SetRadius(float radius);

  void BuildPieces(Vec2 scale, std::vector<ColliderPiece>& out) const override;
  static void Reflect(TypeBuilder<CircleCollider2D>& t);

 private:
  float _radius = 0.5f;
};

}  // namespace engine
