// Registers the physics components with the type registry, so descriptions can name them:
// "BoxCollider2D", "CircleCollider2D", "PolygonCollider2D" and "Rigidbody2D".
#pragma once

namespace engine {

void RegisterPhysicsTypes();

}  // namespace engine
