// The polygon collider (see PolygonCollider2D.h).
#include "physics/PolygonCollider2D.h"

#include <utility>

#include "physics/ConvexDecomposition.h"

namespace engine {

void PolygonCollider2D::BuildPieces(Vec2 s, std::vector<ColliderPiece>& out) const {
  std::vector<Vec2> scaled;
  scaled.reserve(points.size());
  for (Vec2 p : points) scaled.push_back({(p.x + offset.x) * s.x, (p.y + offset.y) * s.y});
  for (auto& convex : ConvexDecomposition::Split(scaled, 8)) {
    ColliderPiece piece;
    piece.vertices = std::move(convex);
    out.push_back(std::move(piece));
  }
}

void PolygonCollider2D::GeometryKey(std::vector<float>& out) const {
  out.insert(out.end(), {offset.x, offset.y});
  for (Vec2 p : points) out.insert(out.end(), {p.x, p.y});
}

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) {
  t.Inherit<Collider2D>();
  t.Field("points", &PolygonCollider2D::points);
}

}  // namespace engine
