// The box collider (see BoxCollider2D.h).
#include "physics/BoxCollider2D.h"

#include <initializer_list>
#include <utility>

namespace engine {

void BoxCollider2D::SetSize(Vec2 size) {
  _size = size;
  GeometryChanged();
}

void BoxCollider2D::BuildPieces(Vec2 s, std::vector<ColliderPiece>& out) const {
  const Vec2 offset = Offset();
  const float hx = _size.x * 0.5f, hy = _size.y * 0.5f;
  ColliderPiece p;
  // The offset is added before scaling, so it scales too: size (2, 1), offset (1, 0) and scale (2,
  // 2) give x from 0 to 4 and y from -1 to 1.
  for (Vec2 c : {Vec2{-hx, -hy}, Vec2{hx, -hy}, Vec2{hx, hy}, Vec2{-hx, hy}})
    p.vertices.push_back({(c.x + offset.x) * s.x, (c.y + offset.y) * s.y});
  out.push_back(std::move(p));
}

void BoxCollider2D::Reflect(TypeBuilder<BoxCollider2D>& t) {
  t.Inherit<Collider2D>();
  t.Field("size", &BoxCollider2D::_size);
}

}  // namespace engine
