// engine::PhysicsSystem2D: the 2D physics of one world, stepped at every fixed step (0.02 s).
// A step first moves the rigid bodies (Box2D), then finds the collider pairs that began to
// overlap since the last step. At the end of every frame the system notes each collider's state
// (where it is, its shape for its scale, whether it is enabled and active); a step sweeps each
// collider from frame to frame through those states (a straight move, a turn about a point, or
// both), each stretch with the state the collider had in the frame it leads to. So a fast trigger
// that crosses a thin collider between two steps, a turning ring that sweeps through a resting
// one, or a collider switched off in a frame between two steps reports the contact exactly as it
// happened, at any frame rate. The contacts of a step are delivered one at a time in the order they
// were reached; a handler that disables a collider, deactivates an object or teleports a collider
// drops that collider's later contacts of the same step. A pair reports again only after it has
// separated.
//
// Only what changed is worked out again: a collider's pieces when its geometry or world scale
// changed (and their Box2D shapes once for every collider of the same pieces), its sweep bounds
// when it moved, its rigid body when the hierarchy or the bodies changed; the sweeps of scenery
// (colliders that move with no body) only when the sweep of one that moves with a body comes near
// them in that step; Box2D steps only while a body can move. A step of one frame (the game's
// ticks) passes by the colliders that sleep on objects inactive since the last step.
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
  void EndOfFrame() override;  // notes each collider's state for the next step's sweeps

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

  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
