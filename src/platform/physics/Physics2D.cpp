// The current world's physics from anywhere (see Physics2D.h).
#include "physics/Physics2D.h"

#include "core/Object.h"
#include "core/World.h"
#include "physics/PhysicsSystem2D.h"

namespace engine {
namespace {
// Null while no world is current, so callers must test it.
PhysicsSystem2D* Current() {
  World* w = World::Current();
  return w ? &w->GetSystem<PhysicsSystem2D>() : nullptr;
}
}  // namespace

Vec2 Physics2D::Gravity() {
  PhysicsSystem2D* s = Current();
  // The fallback equals the gravity Impl gives a new Box2D world; keep the two alike.
  return s ? s->Gravity() : Vec2{0, -9.81f};
}

void Physics2D::SetGravity(Vec2 gravity) {
  // With no current world the value is dropped, not saved for a later one.
  if (PhysicsSystem2D* s = Current()) s->SetGravity(gravity);
}

void Physics2D::Teleport(Object& object) {
  // Uses the object's own world, which need not be the current one.
  if (World* w = object.GetWorld()) w->GetSystem<PhysicsSystem2D>().Teleport(object);
}

Vec3 Physics2D::ContactPosition(const Object& object) {
  World* w = object.GetWorld();
  return w ? w->GetSystem<PhysicsSystem2D>().ContactPosition(object) : object.Position();
}

}  // namespace engine
