// The polygon collider (see PolygonCollider2D.h).
#include "physics/PolygonCollider2D.h"

#include "physics/ConvexDecomposition.h"

namespace engine {

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  GeometryChanged();
}

void PolygonCollider2D::BuildPieces(Vec2 s, std::vector<ColliderPiece>& out) const {
  const Vec2 offset = Offset();
  std::vector<Vec2> scaled;
  scaled.reserve(points_.size());
  for (Vec2 p : points_) scaled.push_back({(p.x + offset.x) * s.x, (p.y + offset.y) * s.y});
  for (auto& convex : ConvexDecomposition::Split(scaled, 8)) {
    ColliderPiece piece;
    piece.vertices = std::move(convex);
    out.push_back(std::move(piece));
  }
}

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) {
  t.Inherit<Collider2D>();
  t.Field("points", &PolygonCollider2D::points_);
}

}  // namespace engine
