// Building Box2D shapes from a collider's convex pieces (see Box2DShapes.h).
#include "physics/Box2DShapes.h"

#include <algorithm>
#include <initializer_list>

#include <cmath>

#include "core/Types.h"

namespace engine {
namespace {
// The corners Box2D keeps (it welds corners closer than half its linear slop), or none when the
// piece has fewer than three of them or (almost) no area.
std::vector<b2Vec2> UsableCorners(const std::vector<Vec2>& vertices) {
  constexpr float kWeld = 0.5f * b2_linearSlop;
  std::vector<b2Vec2> kept;
  for (Vec2 v : vertices) {
    // One non-finite corner rejects the whole piece. A NaN distance is never below the weld limit,
    // so such a point would otherwise be kept as unique.
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {};
    bool unique = true;
    for (const b2Vec2& k : kept)
      if (b2DistanceSquared(b2Vec2(v.x, v.y), k) < kWeld * kWeld) unique = false;
    if (unique) kept.push_back({v.x, v.y});
  }
  // The count is taken after welding, so a four-cornered piece with two coinciding corners passes
  // as a triangle.
  if (kept.size() < 3 || kept.size() > static_cast<size_t>(b2_maxPolygonVertices)) return {};
  double area2 = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    const b2Vec2 a = kept[i], b = kept[(i + 1) % kept.size()];
    area2 += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  // The sum is twice the signed area: a unit square gives 2, halved to 1. The absolute value
  // accepts either winding.
  if (std::fabs(area2) * 0.5 < 1e-6) return {};
  return kept;
}
}  // namespace

size_t Box2DShapes::Build(const std::vector<ColliderPiece>& pieces) {
  _polygons.clear();
  _circles.clear();
  _all.clear();
  size_t dropped = 0;
  for (const ColliderPiece& p : pieces) {
    if (p.circle) {
      // Written as a negated comparison so that a NaN radius is dropped too.
      if (!(p.radius > 0.5f * b2_linearSlop) || !std::isfinite(p.radius) || !std::isfinite(p.center.x) ||
          !std::isfinite(p.center.y)) {
        ++dropped;
        continue;
      }
      b2CircleShape c;
      c.m_p.Set(p.center.x, p.center.y);
      c.m_radius = p.radius;
      _circles.push_back(c);
      continue;
    }
    std::vector<b2Vec2> corners = UsableCorners(p.vertices);
    if (corners.empty()) {
      ++dropped;
      continue;
    }
    b2PolygonShape shape;
    shape.Set(corners.data(), static_cast<int32>(corners.size()));
    _polygons.push_back(shape);
  }
  // _all points into the two vectors, so it is filled only once both have stopped growing; a later
  // push_back could move the shapes and leave the pointers dangling.
  for (auto& s : _polygons) _all.push_back(&s);
  for (auto& s : _circles) _all.push_back(&s);
  b2Transform identity;
  identity.SetIdentity();
  for (size_t i = 0; i < _all.size(); ++i) {
    b2AABB box;
    _all[i]->ComputeAABB(&box, identity, 0);
    // The first box replaces the old bounds; combining with them would stretch the result to the
    // origin or the previous build.
    if (i == 0)
      _bounds = box;
    else
      _bounds.Combine(box);
  }
  // Bounds from (-1, -2) to (3, 4) give 5, the length of (3, 4). With no shapes it stays 0.
  _reach = 0;
  if (!_all.empty())
    for (b2Vec2 corner : {_bounds.lowerBound, _bounds.upperBound, b2Vec2(_bounds.lowerBound.x, _bounds.upperBound.y),
                          b2Vec2(_bounds.upperBound.x, _bounds.lowerBound.y)})
      _reach = std::max(_reach, corner.Length());
  return dropped;
}

}  // namespace engine
