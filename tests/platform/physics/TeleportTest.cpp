// Jumps that are not movement: a collider put back at its start does not sweep the way between,
// and a handler can learn where its object was when the contact began.
#include "PhysicsFixture.h"
#include "physics/Physics2D.h"

using namespace engine;
using namespace physics_test;

namespace {

class JumpTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(JumpTest, AJumpBackThroughACollider) {
  const bool teleport = GetParam();
  Spawn(Bar("Bar", 0, 0));
  Object* weapon = Spawn(Weapon("Weapon", 0, 3));
  w.Step(1, 0.02f);
  weapon->SetPosition({0, -3, 0});
  if (teleport) Physics2D::Teleport(*weapon);
  w.Step(3, 0.02f);
  EXPECT_EQ(HeardBy("Weapon").size(), teleport ? 0u : 1u);
}
INSTANTIATE_TEST_SUITE_P(Cases, JumpTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Teleported" : "Moved"; });

// Stops the weapon where the contact began, as a weapon that sticks in a fragment would.
class StopAtContact : public Component {
 public:
  Vec3 stoppedAt{0, 0, 0};
  void OnTriggerEnter2D(const Collider2D&) override {
    stoppedAt = Physics2D::ContactPosition(GetObject());
    GetObject().SetPosition(stoppedAt);
    Physics2D::Teleport(GetObject());
  }
  static void Reflect(TypeBuilder<StopAtContact>&) {}
};

TEST_F(PhysicsTest, ContactPositionIsWhereTheSweepFirstTouched) {
  Types::RegisterComponent<StopAtContact>("StopAtContact");
  Spawn(Bar("Near", 0, 1));
  Spawn(Bar("Far", 0, 2));
  Object* weapon = Spawn(Weapon("Weapon", 0, -1, R"(,{"type":"StopAtContact"})"));
  w.Step(1, 0.02f);
  weapon->SetPosition({0, 3, 0});
  w.Step(1, 0.02f);
  // The weapon's top (half height 0.05) meets the bar's bottom (1 - 0.025), within the contact slop.
  EXPECT_NEAR(weapon->Position().y, 1.0f - 0.025f - 0.05f, 0.02f);
  EXPECT_NEAR(weapon->Position().x, 0.0f, 1e-5f);
  // The teleport inside the handler dropped the weapon's later contact of that step.
  EXPECT_EQ(HeardBy("Weapon"), std::vector<std::string>{"Near"});
  EXPECT_TRUE(HeardBy("Far").empty());
  w.Step(5, 0.02f);
  EXPECT_EQ(HeardBy("Weapon"), std::vector<std::string>{"Near"});
}

}  // namespace
