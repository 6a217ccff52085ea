// engine::Rigidbody2D: a rigid body that moves its object. Each physics step a dynamic body
// integrates gravity (scaled by gravityScale), forces and impulses, and writes its world position
// and z rotation back to its object; a kinematic body follows its transform (and its own
// velocity); a static body does not move. Moving the object's transform from code moves the body
// there. Bodies do not push each other: colliders only report trigger contacts.
//
// Mass is `mass`, spread over the area of the object's colliders (those on it and below it,
// enabled or not), which also give the centre of mass and the rotational inertia; with no
// collider the body turns like a 1 x 1 square.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

class b2Body;

namespace engine {

class PhysicsSystem2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D final : public Component {
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float gravityScale = 1;
  float mass = 1;
  float drag = 0;             // linear damping
  float angularDrag = 0.05f;  // angular damping
  bool freezeRotation = false;

  ~Rigidbody2D() override;

  // Force: applied over the next physics step (mass x acceleration); Impulse: at once (mass x
  // velocity change). Both at the centre of mass.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  // Torque in newton-metres (Force) or an angular impulse (Impulse), counter-clockwise positive.
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  Vec2 Velocity() const;
  void SetVelocity(Vec2 velocity);
  float AngularVelocity() const;  // degrees per second, counter-clockwise positive
  void SetAngularVelocity(float degreesPerSecond);
  float Inertia() const;  // about the centre of mass
  Vec2 WorldCenterOfMass() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Reflect(TypeBuilder<Rigidbody2D>& t);

 private:
  friend class PhysicsSystem2D;
  friend class Collider2D;
  b2Body* Body() const;  // made on first use
  void DestroyBody();
  void RefreshMass() const;

  mutable PhysicsSystem2D* _system = nullptr;
  mutable b2Body* _body = nullptr;
  mutable float _appliedMass = -1;
  Vec2 _writtenPosition{0, 0};  // the placement the body last gave its object
  float _writtenAngle = 0;
  bool _wrote = false;
};

}  // namespace engine
