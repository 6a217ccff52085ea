// engine::PhysicsSystem2D: the 2D physics of one world, stepped at every fixed step (0.02 s).
// A step first moves the rigid bodies (Box2D), then finds the collider pairs that began to
// overlap since the last step. Each collider is swept from where it was at the last step to
// where its transform puts it now (a straight move, a turn about a point, or both), so a fast
// trigger that crosses a thin collider between two steps, or a turning ring that sweeps through a
// resting one, reports the contact at any frame rate. The contacts of a step are delivered one at
// a time in the order they were reached; before each, both colliders must still be enabled and
// active, so a handler that disables a collider, deactivates an object or teleports a collider
// shapes the later contacts of the same step. A pair reports again only after it has separated.
//
// Reached through World::GetSystem<PhysicsSystem2D>() or the Physics2D helpers.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <memory>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Types.h"
#include "core/World.h"

class b2World;

namespace engine {

class Collider2D;
class Rigidbody2D;

class PhysicsSystem2D : public System {
 public:
  explicit PhysicsSystem2D(World& world);
  ~PhysicsSystem2D() override;

  void FixedStep(float dt) override;

  Vec2 Gravity() const;
  void SetGravity(Vec2 gravity);  // (0, -9.81) by default

  // The object (and everything below it) jumped: its colliders start their next sweep where they
  // are now, so the jump touches nothing on the way. Inside a contact handler it also drops the
  // rest of this step's contacts of those colliders.
  void Teleport(Object& object);

  // Inside a contact handler: the world position the object had when the contact being delivered
  // began (the object carries one of the two colliders, on itself or below). Elsewhere: its
  // position now.
  Vec3 ContactPosition(const Object& object) const;
  // The moment of the contact being delivered, 0..1 between the last step and this one (-1 when
  // no contact is being delivered).
  float ContactTime() const;

  size_t ColliderCount() const;
  size_t BodyCount() const;
  uint64_t StepCount() const;

  // Called by the components.
  void Add(Collider2D* collider);
  void Remove(Collider2D* collider);
  void Add(Rigidbody2D* body);
  void Remove(Rigidbody2D* body);
  b2World& Box2DWorld();

 private:
  struct Impl;

  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
