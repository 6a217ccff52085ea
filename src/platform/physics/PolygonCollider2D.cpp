// The polygon collider (see PolygonCollider2D.h).
#include "physics/PolygonCollider2D.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "physics/ConvexDecomposition.h"

namespace engine {

// Turns an outline of corners into scaled convex pieces and a bounding box. The corners stay
// unscaled: BuildPieces adds the offset, splits the outline again only when it differs from the
// one split last, and stretches the kept pieces by each call's scale. Bounds works from the
// corners alone and leaves that cache untouched.
void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  _points = std::move(points);
  GeometryChanged();
}

void PolygonCollider2D::BuildPieces(Vec2 s, std::vector<ColliderPiece>& out) const {
  const Vec2 offset = Offset();
  std::vector<Vec2> outline;
  outline.reserve(_points.size());
  for (Vec2 p : _points) outline.push_back({p.x + offset.x, p.y + offset.y});
  const bool same =
      outline.size() == _splitFrom.size() && std::equal(outline.begin(), outline.end(), _splitFrom.begin(),
                                                        [](Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; });
  // The outlines are compared by value, so a changed offset, or corners written straight into the
  // reflected field, also lead to a new split.
  if (!same) {
    _convex = ConvexDecomposition::Split(outline, 8);
    _splitFrom = std::move(outline);
  }
  for (const auto& convex : _convex) {
    ColliderPiece piece;
    piece.vertices.reserve(convex.size());
    for (Vec2 p : convex) piece.vertices.push_back({p.x * s.x, p.y * s.y});
    // A mirrored scale turns the corners the other way round: back to counter-clockwise.
    if ((s.x < 0) != (s.y < 0)) std::reverse(piece.vertices.begin(), piece.vertices.end());
    // Pieces are appended; whatever the caller already had in the list stays.
    out.push_back(std::move(piece));
  }
}

Collider2D::Box PolygonCollider2D::Bounds(Vec2 s) const {
  // Without corners the extreme starting values below would come back as an inside-out box.
  if (_points.empty()) return {};
  const Vec2 offset = Offset();
  Box box{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
          {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  for (Vec2 p : _points) {
    // Offset first, then scale, as in BuildPieces: corner 0.5 with offset 1 and scale -2 lands at
    // -3.
    const Vec2 q{(p.x + offset.x) * s.x, (p.y + offset.y) * s.y};
    box.min = {std::min(box.min.x, q.x), std::min(box.min.y, q.y)};
    box.max = {std::max(box.max.x, q.x), std::max(box.max.y, q.y)};
  }
  return box;
}

void PolygonCollider2D::Reflect(TypeBuilder<PolygonCollider2D>& t) {
  t.Inherit<Collider2D>();
  t.Field("points", &PolygonCollider2D::_points);
}

}  // namespace engine
