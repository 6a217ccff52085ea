// Registration of the physics components (see PhysicsTypes.h).
#include "physics/PhysicsTypes.h"

#include <memory>

#include "core/Reflection.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"

namespace engine {

// Enters the four 2D physics components in the type registry, each under its class name spelled as
// a string, which is the name that descriptions must use for it.
void RegisterPhysicsTypes() {
  Types::RegisterComponent<BoxCollider2D>("BoxCollider2D");
  Types::RegisterComponent<CircleCollider2D>("CircleCollider2D");
  Types::RegisterComponent<PolygonCollider2D>("PolygonCollider2D");
  Types::RegisterComponent<Rigidbody2D>("Rigidbody2D");
}

}  // namespace engine
