// Dynamic bodies added at run time: gravity scaled per body, impulses and torque impulses, and the
// object's transform following the body.
#include <cmath>

#include "PhysicsFixture.h"
#include "core/Angles.h"
#include "core/Time.h"
#include "physics/BoxCollider2D.h"
#include "physics/Physics2D.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"

using namespace engine;
using namespace physics_test;

namespace {

class GravityScaleTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(GravityScaleTest, BodyFallsUnderItsGravityScale) {
  const float scale = GetParam();
  Object* o = w.world().CreateObject("Fragment");
  o->localPosition = {1, 2, 0};
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->gravityScale = scale;
  const float dt = engine::Time::FixedDeltaTime;
  const int n = engine::Time::kTicksPerSecond;
  w.Step(n, dt);  // one second of fixed steps
  const float g = 9.81f * scale;
  EXPECT_NEAR(rb->Velocity().y, -g, 1e-3f * g + 1e-5f);
  // Box2D integrates velocity first, so n steps drop g dt^2 n (n + 1) / 2.
  EXPECT_NEAR(o->Position().y, 2.0f - g * dt * dt * n * (n + 1) / 2, 1e-3f * g + 1e-5f);
  EXPECT_FLOAT_EQ(o->Position().x, 1.0f);
}
INSTANTIATE_TEST_SUITE_P(Scales, GravityScaleTest, ::testing::Values(0.0f, 1.0f, 5.0f));

// The break of the shield: collider off, body on, an upward impulse and a torque impulse.
TEST_F(PhysicsTest, BrokenFragmentFliesUpAndTurnsUnderItsImpulses) {
  Object* ring = Spawn(R"({"name":"Ring","children":[{"name":"Fragment","position":[0,2],
      "components":[{"type":"PolygonCollider2D","points":[[-0.5,-0.5],[0.5,-0.5],[0.5,0.5],[-0.5,0.5]]}]}]})");
  Object* fragment = ring->FindChild("Fragment");
  fragment->GetComponent<PolygonCollider2D>()->SetEnabled(false);
  auto* rb = fragment->AddComponent<Rigidbody2D>();
  rb->gravityScale = 5;
  rb->AddForce(Vec2{0.2f, 1} * 15, ForceMode2D::Impulse);
  rb->AddTorque(1, ForceMode2D::Impulse);
  // Mass 1 over a unit square: inertia 1/6, so the torque impulse turns it at 6 rad/s.
  EXPECT_NEAR(rb->Inertia(), 1.0f / 6.0f, 1e-4f);
  EXPECT_NEAR(rb->Velocity().x, 3.0f, 1e-4f);
  EXPECT_NEAR(rb->Velocity().y, 15.0f, 1e-4f);
  EXPECT_NEAR(rb->AngularVelocity(), 6.0f * engine::kRadToDeg, 0.01f);

  w.Step(engine::Time::kTicksPerSecond / 5, engine::Time::TickSeconds);  // 0.2 s
  EXPECT_GT(fragment->Position().y, 2.0f + 15 * 0.2f - 0.5f * 49.05f * 0.2f * 0.2f - 0.3f);
  EXPECT_NEAR(fragment->Position().x, 0.6f, 0.01f);
  // Turning counter-clockwise at about 344 degrees per second, slowed a little by angular drag.
  EXPECT_NEAR(fragment->EulerAngles().z, 6.0f * 0.2f * engine::kRadToDeg, 1.0f);
  EXPECT_LT(rb->Velocity().y, 15.0f - 49.05f * 0.2f + 0.01f);
}

TEST_F(PhysicsTest, MovingTheObjectFromCodeCarriesItsBody) {
  Object* o = w.world().CreateObject("Body");
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->gravityScale = 0;
  rb->SetVelocity({1, 0});
  w.Step(engine::Time::kTicksPerSecond / 10, engine::Time::TickSeconds);  // 0.1 s
  EXPECT_NEAR(o->Position().x, 0.1f, 1e-4f);
  o->SetPosition({5, 5, 0});
  w.Step(engine::Time::kTicksPerSecond / 10, engine::Time::TickSeconds);
  EXPECT_NEAR(o->Position().x, 5.1f, 1e-4f);
  EXPECT_NEAR(o->Position().y, 5.0f, 1e-4f);
  EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, BodyOnAnInactiveObjectStandsStill) {
  Object* o = w.world().CreateObject("Body");
  o->AddComponent<Rigidbody2D>();
  w.Step(5, 0.02f);
  const float y = o->Position().y;
  o->SetActive(false);
  w.Step(5, 0.02f);
  EXPECT_FLOAT_EQ(o->Position().y, y);
  o->SetActive(true);
  w.Step(5, 0.02f);
  EXPECT_LT(o->Position().y, y);
}

}  // namespace
