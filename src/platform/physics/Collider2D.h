// engine::Collider2D: the base of the 2D colliders (box, circle, polygon). A collider is a shape
// on its object, placed and turned by the object's transform and scaled by its world scale. The
// physics system reports when two colliders begin to overlap by calling OnTriggerEnter2D on the
// active, enabled components of both objects (and of the object of each collider's rigid body,
// when that is an ancestor); the game reads what was touched from the other collider's object
// tag (other.Tag()).
//
// Which pairs report (as in the common engines): at least one of the two is a trigger; they do
// not move with the same rigid body; and at least one moves with a dynamic or kinematic
// Rigidbody2D (on its object or an ancestor). Colliders without a body are scenery: they move
// with their transforms and are swept, but two of them never report each other.
// A disabled collider, or one on an inactive object, reports nothing.
#pragma once
#include <cstddef>
#include <vector>

#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {

class Rigidbody2D;
class PhysicsSystem2D;
struct ColliderState;

// One convex piece of a collider in its object's space, offset and world scale applied.
struct ColliderPiece {
  bool circle = false;
  Vec2 center{0, 0};           // circles
  float radius = 0;            // circles
  std::vector<Vec2> vertices;  // polygons: convex, counter-clockwise, 3 to 8 corners

  friend bool operator==(const ColliderPiece& a, const ColliderPiece& b) = default;
};

class Collider2D : public Component {
 public:
  bool isTrigger = false;

  Collider2D() = default;
  ~Collider2D() override;

  void Awake() override;
  void OnDestroy() override;

  // The rigid body the collider moves with: the nearest Rigidbody2D on its object or above it.
  Rigidbody2D* AttachedRigidbody() const;

  // In the object's local units, before its scale.
  Vec2 Offset() const { return _offset; }
  void SetOffset(Vec2 offset);

  // The convex pieces of the shape for the object's world scale.
  virtual void BuildPieces(Vec2 scale, std::vector<ColliderPiece>& out) const = 0;

  // The box around the shape in its object's space, offset and `scale` applied.
  struct Box {
    Vec2 min{0, 0}, max{0, 0};
  };
  virtual Box Bounds(Vec2 scale) const;

  static void Reflect(TypeBuilder<Collider2D>& t);

 protected:
  // A value the pieces are made from changed: the physics system builds them again at its next
  // look (a change of the object's world scale it notices by itself).
  void GeometryChanged() { _geometryChanged = true; }

 private:
  friend class PhysicsSystem2D;
  Vec2 _offset{0, 0};
  bool _geometryChanged = true;
  PhysicsSystem2D* _system = nullptr;
  ColliderState* _state = nullptr;
};

}  // namespace engine
