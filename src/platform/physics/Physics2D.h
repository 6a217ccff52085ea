// engine::Physics2D: the physics of the current world from anywhere, without a system reference.
#pragma once
#include "core/Types.h"

namespace engine {

class Object;

class Physics2D {
 public:
  static Vec2 Gravity();  // (0, -9.81) unless changed
  static void SetGravity(Vec2 gravity);
  // The object jumped to where it is now (a weapon put back at its start): its colliders do not
  // sweep the way between, so the jump touches nothing.
  static void Teleport(Object& object);
  // Inside OnTriggerEnter2D: where the object was when the contact began (it carries one of the
  // two colliders), for stopping a fast mover at the contact. Elsewhere: where it is.
  static Vec3 ContactPosition(const Object& object);
};

}  // namespace engine
