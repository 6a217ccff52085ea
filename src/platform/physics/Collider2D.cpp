// The base of the 2D colliders (see Collider2D.h).
#include "physics/Collider2D.h"

#include <algorithm>
#include <limits>

#include "core/Object.h"
#include "core/World.h"
#include "physics/PhysicsSystem2D.h"
#include "physics/Rigidbody2D.h"

namespace engine {

Collider2D::~Collider2D() {
  // OnDestroy makes the same call; both skip it while _system is null, as for a collider that
  // never joined a system.
  if (_system) _system->Remove(this);
}

void Collider2D::Awake() {
  // A collider that already has a system is not added again, and one without a world stays
  // unregistered.
  if (!_system && GetWorld()) GetWorld()->GetSystem<PhysicsSystem2D>().Add(this);
  if (Rigidbody2D* body = AttachedRigidbody()) body->_appliedMass = -1;  // its mass spreads over this shape too
}

void Collider2D::OnDestroy() {
  if (_system) _system->Remove(this);
}

void Collider2D::SetOffset(Vec2 offset) {
  _offset = offset;
  GeometryChanged();
}

Collider2D::Box Collider2D::Bounds(Vec2 scale) const {
  std::vector<ColliderPiece> pieces;
  BuildPieces(scale, pieces);
  // Starts inside out, so the first point taken sets both corners.
  Box box{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
          {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
  auto take = [&box](Vec2 p) {
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y)};
  };
  for (const ColliderPiece& piece : pieces) {
    if (piece.circle) {
      // Two opposite corners are enough: centre (1, 0) with radius 0.5 spans (0.5, -0.5) to (1.5,
      // 0.5).
      take({piece.center.x - piece.radius, piece.center.y - piece.radius});
      take({piece.center.x + piece.radius, piece.center.y + piece.radius});
    }
    for (Vec2 v : piece.vertices) take(v);
  }
  // Without pieces the inside-out limits would escape, so a zero box is returned.
  return pieces.empty() ? Box{} : box;
}

Rigidbody2D* Collider2D::AttachedRigidbody() const { return GetObject().GetComponentInParent<Rigidbody2D>(); }

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
  t.Field("isTrigger", &Collider2D::isTrigger);
  t.Field("offset", &Collider2D::_offset);
}

}  // namespace engine
