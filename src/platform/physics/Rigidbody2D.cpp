// Rigid bodies: gravity, forces and torques (see Rigidbody2D.h).
#include "physics/Rigidbody2D.h"

#include <box2d/box2d.h>
#include <cmath>
#include <vector>

#include "core/Angles.h"
#include "core/Object.h"
#include "core/World.h"
#include "physics/Box2DShapes.h"
#include "physics/Collider2D.h"
#include "physics/PhysicsSystem2D.h"

namespace engine {
namespace {

// Ties the component to a Box2D body that is made on first need and destroyed with the component.
// Body() is the way in: waking, enabling, forces and velocities go through it, and it creates the
// body from the fields and the object's placement, registers it with the physics system and has
// RefreshMass set its mass. Without a world there is no body, and calls do nothing or return zero.
// Angles are in degrees on the component's side and in radians in Box2D.
b2BodyType ToBox2D(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}
}  // namespace

Rigidbody2D::~Rigidbody2D() { DestroyBody(); }

void Rigidbody2D::Awake() { Body(); }

void Rigidbody2D::OnEnable() {
  if (b2Body* b = Body()) b->SetEnabled(true);
}

void Rigidbody2D::OnDisable() {
  // Uses the field, not Body(), so that disabling never creates a body.
  if (_body) _body->SetEnabled(false);
}

void Rigidbody2D::OnDestroy() { DestroyBody(); }

b2Body* Rigidbody2D::Body() const {
  if (_body) return _body;
  World* w = GetWorld();
  if (!w) return nullptr;
  _system = &w->GetSystem<PhysicsSystem2D>();
  const Object& o = GetObject();
  b2BodyDef def;
  def.type = ToBox2D(bodyType);
  const Vec3 p = o.Position();
  def.position.Set(p.x, p.y);
  def.angle = o.WorldRotationZ() * kDegToRad;
  def.gravityScale = gravityScale;
  def.linearDamping = drag;
  def.angularDamping = angularDrag;
  def.fixedRotation = freezeRotation;
  def.enabled = IsActiveAndEnabled();
  _body = _system->Box2DWorld().CreateBody(&def);
  _system->Add(const_cast<Rigidbody2D*>(this));
  // Must come after _body is set, as RefreshMass leaves early without one.
  RefreshMass();
  return _body;
}

void Rigidbody2D::DestroyBody() {
  // OnDestroy and the destructor both come here; the cleared _system makes the second call do
  // nothing.
  if (!_system) return;
  if (_body) _system->Box2DWorld().DestroyBody(_body);
  _system->Remove(this);
  _body = nullptr;
  _system = nullptr;
}

// Mass data from the shapes of the colliders that move with this body, in the body's frame.
void Rigidbody2D::RefreshMass() const {
  // Noted before the early return, so it is kept for static and kinematic bodies too.
  _appliedMass = mass;
  if (!_body || _body->GetType() != b2_dynamicBody) return;
  const Object& self = GetObject();
  const Vec3 bp = self.Position();
  const b2Transform bodyXf(b2Vec2(bp.x, bp.y), b2Rot(self.WorldRotationZ() * kDegToRad));
  float area = 0, inertia = 0;
  b2Vec2 moment(0, 0);
  for (Collider2D* c : self.GetComponentsInChildren<Collider2D>(true)) {
    // A collider further down may belong to another body, and then its area must not count here.
    if (c->AttachedRigidbody() != this) continue;
    const Object& co = c->GetObject();
    const Vec3 s = co.LossyScale();
    std::vector<ColliderPiece> pieces;
    c->BuildPieces({s.x, s.y}, pieces);
    // Bring the pieces from the collider's frame into the body's.
    const Vec3 cp = co.Position();
    const b2Transform colliderXf(b2Vec2(cp.x, cp.y), b2Rot(co.WorldRotationZ() * kDegToRad));
    // From the collider's frame to the world, then into the body's. With no turns, a body at (1,
    // 0) and a collider at (3, 0) take corner (0.5, 0) to (2.5, 0).
    auto toBody = [&](Vec2 v) {
      const b2Vec2 local = b2MulT(bodyXf, b2Mul(colliderXf, b2Vec2(v.x, v.y)));
      return Vec2{local.x, local.y};
    };
    for (ColliderPiece& piece : pieces) {
      piece.center = toBody(piece.center);
      for (Vec2& v : piece.vertices) v = toBody(v);
    }
    Box2DShapes shapes;
    shapes.Build(pieces);
    for (const b2Shape* shape : shapes.All()) {
      b2MassData md;
      // With density 1 a shape's mass is its area, so the sums weight each centre by area;
      // overlapping shapes count twice.
      shape->ComputeMass(&md, 1.0f);
      area += md.mass;
      moment += md.mass * md.center;
      inertia += md.I;
    }
  }
  b2MassData data;
  data.mass = mass > 0 ? mass : 1.0f;
  if (area > 0) {
    // Spreads the wanted mass evenly: mass 6 over area 2 gives density 3, which triples the
    // inertia summed at density 1.
    const float density = data.mass / area;
    data.center = (1.0f / area) * moment;
    data.I = inertia * density;  // about the body origin, as Box2D expects
  } else {
    data.center.SetZero();
    data.I = data.mass / 6.0f;  // a 1 x 1 square
  }
  _body->SetMassData(&data);
}

void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
  b2Body* b = Body();
  if (!b) return;
  // An impulse changes the velocity at once, while a force acts over the next Box2D step. The true
  // argument wakes a sleeping body, which would otherwise ignore either.
  if (mode == ForceMode2D::Impulse)
    b->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
  else
    b->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  b2Body* b = Body();
  if (!b) return;
  if (mode == ForceMode2D::Impulse)
    b->ApplyAngularImpulse(torque, true);
  else
    b->ApplyTorque(torque, true);
}

Vec2 Rigidbody2D::Velocity() const {
  b2Body* b = Body();
  if (!b) return {0, 0};
  const b2Vec2 v = b->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
  if (b2Body* b = Body()) b->SetLinearVelocity(b2Vec2(v.x, v.y));
}

float Rigidbody2D::AngularVelocity() const {
  b2Body* b = Body();
  return b ? b->GetAngularVelocity() / kDegToRad : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (b2Body* b = Body()) b->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

float Rigidbody2D::Inertia() const {
  b2Body* b = Body();
  // Box2D gives the inertia about the body's origin; taking off mass times squared distance moves
  // it to the centre of mass. Inertia 20, mass 2 and a centre 3 away give 20 - 2 * 9 = 2.
  return b ? b->GetInertia() - b->GetMass() * b->GetLocalCenter().LengthSquared() : 0.0f;
}

Vec2 Rigidbody2D::WorldCenterOfMass() const {
  b2Body* b = Body();
  if (!b) return {0, 0};
  const b2Vec2 c = b->GetWorldCenter();
  return {c.x, c.y};
}

void Rigidbody2D::Reflect(TypeBuilder<Rigidbody2D>& t) {
  t.Field("bodyType", &Rigidbody2D::bodyType);
  t.Field("gravityScale", &Rigidbody2D::gravityScale);
  t.Field("mass", &Rigidbody2D::mass);
  t.Field("drag", &Rigidbody2D::drag);
  t.Field("angularDrag", &Rigidbody2D::angularDrag);
  t.Field("freezeRotation", &Rigidbody2D::freezeRotation);
}

}  // namespace engine
