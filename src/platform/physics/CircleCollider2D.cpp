// The circle collider (see CircleCollider2D.h).
#include "physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

void CircleCollider2D::SetRadius(float radius) {
  _radius = radius;
  GeometryChanged();
}

void CircleCollider2D::BuildPieces(Vec2 s, std::vector<ColliderPiece>& out) const {
  const Vec2 offset = Offset();
  ColliderPiece p;
  p.circle = true;
  p.center = {offset.x * s.x, offset.y * s.y};
  // Absolute values keep the radius from turning negative under a mirroring scale: radius 0.5 at
  // scale (-3, 2) gives 1.5, while the centre above keeps the sign and is mirrored.
  p.radius = _radius * std::max(std::fabs(s.x), std::fabs(s.y));
  out.push_back(std::move(p));
}

void CircleCollider2D::Reflect(TypeBuilder<CircleCollider2D>& t) {
  t.Inherit<Collider2D>();
  t.Field("radius", &CircleCollider2D::_radius);
}

}  // namespace engine
