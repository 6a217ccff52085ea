// The polygon collider (see PolygonCollider2D.h).
#include "physics/PolygonCollider2D.h"

#include <algorithm>
#include <limits>
#include <utility>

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

Collider2D::Box PolygonCollider2D::Bounds(Vec2 s) const {
  if (points_.empty()) return {};
  const Vec2 offset = Offset();
  Box box{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
          {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (Vec2 p : points_) {
    const Vec2 q{(p.x + offset.x) * s.x, (p.y + offset.y) * s.y};
    box.min = {std::min(box.min.x, q.x), std::min(box.min.y, q.y)};
    box.max = {std::max(box.max.x, q.x), std::max(box.max.y, q.y)};
  }
  return box;
}

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) {
  t.Inherit<Collider2D>();
  t.Field("points", &PolygonCollider2D::points_);
}

}  // namespace engine
