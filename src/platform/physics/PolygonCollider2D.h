// engine::PolygonCollider2D: a simple polygon (convex or not, either winding) given by its corners
// in the object's local units. Concave outlines, such as a fragment of a ring, are split into
// convex pieces.
#pragma once
#include <vector>

#include "core/Reflection.h"
#include "core/Types.h"
#include "physics/Collider2D.h"

namespace engine {

class PolygonCollider2D final : public Collider2D {
 public:
  const std::vector<Vec2>& Points() const { return _points; }
  void SetPoints(std::vector<Vec2> points);

  void BuildPieces(Vec2 scale, std::vector<ColliderPiece>& out) const override;
  Box Bounds(Vec2 scale) const override;  // from the corners, without splitting the outline
  static void Reflect(TypeBuilder<PolygonCollider2D>& t);

 private:
  std::vector<Vec2> _points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  // The convex pieces of the unscaled, offset outline, and the outline they were made from: a
  // scale (a coin's turning animation scales it every tick) only stretches them, as any scale
  // keeps a convex piece convex.
  mutable std::vector<Vec2> _splitFrom;
  mutable std::vector<std::vector<Vec2>> _convex;
};

}  // namespace engine
