// The base of the 2D colliders (see Collider2D.h).
#include "physics/Collider2D.h"

#include "core/World.h"
#include "physics/PhysicsSystem2D.h"
#include "physics/Rigidbody2D.h"

namespace engine {

Collider2D::~Collider2D() {
  if (system_) system_->Remove(this);
}

void Collider2D::Awake() {
  if (!system_ && GetWorld()) GetWorld()->GetSystem<PhysicsSystem2D>().Add(this);
  if (Rigidbody2D* body = AttachedRigidbody()) body->appliedMass_ = -1;  // its mass spreads over this shape too
}

void Collider2D::OnDestroy() {
  if (system_) system_->Remove(this);
}

void Collider2D::SetOffset(Vec2 offset) {
  offset_ = offset;
  GeometryChanged();
}

Rigidbody2D* Collider2D::AttachedRigidbody() const { return GetObject().GetComponentInParent<Rigidbody2D>(); }

void Collider2D::Reflect(TypeBuilder<Collider2D>& t) {
  t.Field("isTrigger", &Collider2D::isTrigger);
  t.Field("offset", &Collider2D::offset_);
}

}  // namespace engine
