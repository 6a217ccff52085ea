// Trigger contacts: swept between steps so fast movers never tunnel, delivered in the order
// reached, once per overlap, and only between enabled colliders on active objects.
#include <cmath>

#include "PhysicsFixture.h"
#include "core/Log.h"
#include "physics/BoxCollider2D.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsSystem2D.h"

using namespace engine;
using namespace physics_test;

namespace {

class FrameRateTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};

// At 100 units/s the weapon moves 2 units per fixed step; the bar is 0.05 thick and the weapon
// 0.1 tall, so no step ever finds them overlapping: only the sweep sees the crossing.
TEST_P(FrameRateTest, FastTriggerCrossingAThinColliderBetweenStepsReportsItOnBothSides) {
  const float dt = 1.0f / static_cast<float>(GetParam());
  Spawn(Bar("Bar", 0, 0));
  Object* weapon = Spawn(Weapon("Weapon", 0, -3, R"(,{"type":"Mover","Velocity":[0,100]})"));
  w.StepSeconds(0.2, dt);
  EXPECT_GT(weapon->Position().y, 10.0f);
  EXPECT_EQ(HeardBy("Weapon"), std::vector<std::string>{"Bar"});
  EXPECT_EQ(HeardBy("Bar"), std::vector<std::string>{"Weapon"});
}
// Five turns a second: the fragment moves about 1.3 units per step, more than it and the weapon
// measure together, and passes the weapon once per turn.
TEST_P(FrameRateTest, FastTurningRingHitsARestingTriggerOncePerTurn) {
  const float dt = 1.0f / static_cast<float>(GetParam());
  Spawn(R"({"name":"Ring","components":[{"type":"Spinner","DegreesPerSecond":1800}],"children":[
             {"name":"Fragment","position":[2,0],"components":[{"type":"BoxCollider2D","size":[0.3,0.3]}]}]})");
  Spawn(Weapon("Weapon", std::sqrt(2.0f), std::sqrt(2.0f)));
  w.StepSeconds(1.0, dt);
  EXPECT_EQ(HeardBy("Weapon").size(), 5u);
}
INSTANTIATE_TEST_SUITE_P(Fps, FrameRateTest, ::testing::Values(30, 60, 144));

TEST_F(PhysicsTest, CollidersOfOneSweepArriveInTheOrderReached) {
  // Registered far one first, so only the time of impact can put the near one first.
  Spawn(Bar("Far", 0, 2));
  Spawn(Bar("Near", 0, 1));
  Spawn(Bar("Beside", 6, 1.5f));
  Object* weapon = Spawn(Weapon("Weapon", 0, -1));
  w.Step(1, 0.02f);
  weapon->SetPosition({0, 3, 0});
  w.Step(1, 0.02f);
  EXPECT_EQ(HeardBy("Weapon"), (std::vector<std::string>{"Near", "Far"}));
  // Both sides of the near contact are heard before either side of the far one.
  ASSERT_EQ(gHeard.size(), 4u);
  EXPECT_TRUE(gHeard[0].self == "Near" || gHeard[0].other == "Near");
  EXPECT_TRUE(gHeard[1].self == "Near" || gHeard[1].other == "Near");
}

TEST_F(PhysicsTest, AHandlerThatDisablesAColliderDropsItsLaterContactsOfTheSameStep) {
  Spawn(Bar("Far", 0, 2));
  Spawn(Bar("Near", 0, 1, R"(,"DisableOnContact":"Far")"));
  Object* weapon = Spawn(Weapon("Weapon", 0, -1));
  w.Step(1, 0.02f);
  weapon->SetPosition({0, 3, 0});
  w.Step(1, 0.02f);
  EXPECT_EQ(HeardBy("Weapon"), std::vector<std::string>{"Near"});
  EXPECT_TRUE(HeardBy("Far").empty());
}

TEST_F(PhysicsTest, BothSidesHearAContactEvenWhenTheFirstHidesItself) {
  // The coin's handler hides the coin; the weapon still has to hear of it to pay the gold.
  Spawn(R"({"name":"Coin","position":[0,1],"components":[{"type":"CircleCollider2D","radius":0.3},
           {"type":"ContactLog","HideSelf":true}]})");
  Object* weapon = Spawn(Weapon("Weapon", 0, -1));
  w.Step(1, 0.02f);
  weapon->SetPosition({0, 3, 0});
  w.Step(1, 0.02f);
  EXPECT_EQ(HeardBy("Coin"), std::vector<std::string>{"Weapon"});
  EXPECT_EQ(HeardBy("Weapon"), std::vector<std::string>{"Coin"});
  EXPECT_FALSE(w.Find("Coin")->ActiveSelf());
}

// A weapon whose blade is a child: the contact reaches the blade's object and the body's object.
TEST_F(PhysicsTest, ContactReachesTheObjectOfTheColliderAndOfItsBody) {
  Spawn(Bar("Bar", 0, 1));
  Object* weapon = Spawn(R"({"name":"Weapon","position":[0,-1],"components":[{"type":"Rigidbody2D","bodyType":1},
      {"type":"ContactLog"}],"children":[{"name":"Blade","components":[{"type":"BoxCollider2D","isTrigger":true,
      "size":[0.2,0.1]},{"type":"ContactLog"}]}]})");
  w.Step(1, 0.02f);
  weapon->SetPosition({0, 3, 0});
  w.Step(1, 0.02f);
  EXPECT_EQ(HeardBy("Blade"), std::vector<std::string>{"Bar"});
  EXPECT_EQ(HeardBy("Weapon"), std::vector<std::string>{"Bar"});
  EXPECT_EQ(HeardBy("Bar"), std::vector<std::string>{"Blade"});
}

struct Silenced {
  const char* name;
  std::string bar;
};
class SilencedTest : public PhysicsTest, public ::testing::WithParamInterface<Silenced> {};

TEST_P(SilencedTest, ReportsNothingAndReportsWhenEnabledAgainWhileOverlapping) {
  Object* bar = Spawn(GetParam().bar);
  Spawn(Weapon("Weapon", 0, 0));
  w.Step(10, 0.02f);
  EXPECT_TRUE(gHeard.empty());
  bar->SetActive(true);
  bar->GetComponentInChildren<Collider2D>(true)->GetObject().SetActive(true);
  bar->GetComponentInChildren<Collider2D>(true)->SetEnabled(true);
  w.Step(1, 0.02f);
  EXPECT_EQ(HeardBy("Weapon"), std::vector<std::string>{"Bar"});
}
INSTANTIATE_TEST_SUITE_P(
    Cases, SilencedTest,
    ::testing::Values(
        Silenced{"DisabledCollider",
                 R"({"name":"Bar","components":[{"type":"BoxCollider2D","enabled":false,"size":[4,0.05]}]})"},
        Silenced{"InactiveObject",
                 R"({"name":"Bar","active":false,"components":[{"type":"BoxCollider2D","size":[4,0.05]}]})"},
        Silenced{"InactiveParent", R"({"name":"Ring","active":false,"children":[
                   {"name":"Bar","components":[{"type":"BoxCollider2D","size":[4,0.05]}]}]})"}),
    [](const auto& info) { return std::string(info.param.name); });

// At the game's ticks (one frame a physics step) a collider whose object stays inactive sleeps
// through the steps; back on its object, it is heard of again where it overlaps, and only then.
struct Slept {
  const char* name;
  const char* sleeper;  // the object put to sleep and woken over the other
};
class SleepTest : public PhysicsTest, public ::testing::WithParamInterface<Slept> {};

TEST_P(SleepTest, AColliderWokenOnItsObjectIsHeardOfWhereItOverlaps) {
  constexpr float kTick = 1.0f / 240;
  Spawn(Bar("Bar", 0, 0));
  Spawn(Weapon("Weapon", 0, 0));
  w.Step(2, kTick);
  ASSERT_EQ(HeardBy("Weapon"), std::vector<std::string>{"Bar"});
  Object* sleeper = w.world().FindIncludingInactive(GetParam().sleeper);
  sleeper->SetActive(false);
  w.Step(12, kTick);
  EXPECT_EQ(HeardBy("Weapon"), std::vector<std::string>{"Bar"});
  sleeper->SetActive(true);
  w.Step(3, kTick);
  EXPECT_EQ(HeardBy("Weapon"), (std::vector<std::string>{"Bar", "Bar"}));
}
INSTANTIATE_TEST_SUITE_P(Cases, SleepTest, ::testing::Values(Slept{"TheBar", "Bar"}, Slept{"TheWeapon", "Weapon"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, EnterIsReportedOncePerOverlap) {
  Spawn(Bar("Bar", 0, 0));
  Object* weapon = Spawn(Weapon("Weapon", 0, 0));
  w.Step(20, 0.02f);
  EXPECT_EQ(HeardBy("Weapon").size(), 1u);
  weapon->SetPosition({0, 1, 0});  // separates (swept away upward, touching nothing new)
  w.Step(5, 0.02f);
  weapon->SetPosition({0, 0, 0});  // and comes back
  w.Step(5, 0.02f);
  EXPECT_EQ(HeardBy("Weapon"), (std::vector<std::string>{"Bar", "Bar"}));
}

struct Pairing {
  const char* name;
  std::string a, b;
  bool reports;
};
class PairingTest : public PhysicsTest, public ::testing::WithParamInterface<Pairing> {};

// Contacts need a trigger, a moving body on one side, and two different bodies.
TEST_P(PairingTest, OverlappingCollidersReportOnlyWhenTheRulesAllow) {
  Spawn(GetParam().a);
  Spawn(GetParam().b);
  w.Step(3, 0.02f);
  EXPECT_EQ(!gHeard.empty(), GetParam().reports);
}
const std::string kStaticTrigger =
    R"({"name":"A","components":[{"type":"BoxCollider2D","isTrigger":true},{"type":"ContactLog"}]})";
const std::string kStaticSolid = R"({"name":"B","components":[{"type":"BoxCollider2D"},{"type":"ContactLog"}]})";
const std::string kMovingSolid =
    R"({"name":"B","components":[{"type":"Rigidbody2D","bodyType":1},{"type":"BoxCollider2D"},{"type":"ContactLog"}]})";
INSTANTIATE_TEST_SUITE_P(
    Cases, PairingTest,
    ::testing::Values(
        Pairing{"StaticTriggerAndStaticCollider", kStaticTrigger, kStaticSolid, false},
        Pairing{"StaticTriggerAndKinematicCollider", kStaticTrigger, kMovingSolid, true},
        Pairing{"TwoSolidsOneMoving", kStaticSolid, kMovingSolid, false},
        Pairing{"StaticBodyCountsAsScenery", kStaticTrigger,
                R"({"name":"B","components":[{"type":"Rigidbody2D","bodyType":2},{"type":"BoxCollider2D"}]})", false},
        Pairing{
            "CollidersOfOneBody",
            R"({"name":"A","components":[{"type":"Rigidbody2D","gravityScale":0},{"type":"BoxCollider2D","isTrigger":true},{"type":"ContactLog"}],
                    "children":[{"name":"B","components":[{"type":"CircleCollider2D"}]}]})",
            R"({"name":"Far","position":[50,0]})", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The notch of an L: a hull around the outline would wrongly fill it.
TEST_F(PhysicsTest, ConcavePolygonIsTouchedOnlyWhereItHasArea) {
  Spawn(R"({"name":"L","components":[{"type":"PolygonCollider2D","points":[[0,0],[2,0],[2,1],[1,1],[1,2],[0,2]]},
           {"type":"ContactLog"}]})");
  Object* weapon = Spawn(Weapon("Weapon", 1.5f, 1.5f));  // in the notch
  w.Step(3, 0.02f);
  EXPECT_TRUE(gHeard.empty());
  weapon->SetPosition({1.5f, 0.5f, 0});
  w.Step(1, 0.02f);
  EXPECT_EQ(HeardBy("Weapon"), std::vector<std::string>{"L"});
}

TEST_F(PhysicsTest, ColliderWithoutAreaTouchesNothingAndSaysSo) {
  Spawn(R"({"name":"Line","components":[{"type":"PolygonCollider2D","points":[[0,0],[1,0],[2,0]]}]})");
  Spawn(R"({"name":"Flat","scale":[0,1],"components":[{"type":"BoxCollider2D"}]})");  // animated out
  Spawn(Weapon("Weapon", 0.5f, 0));
  w.Step(3, 0.02f);
  EXPECT_TRUE(gHeard.empty());
  EXPECT_TRUE(Log::Contains("Collider on 'Line' has no area: it touches nothing"));
  EXPECT_EQ(Log::Lines().size(), 1u);
}

// A ring's fragment sits on a child of a turned parent: it is hit where the turn puts it.
TEST_F(PhysicsTest, ColliderOnATurnedParentIsHitWhereItIsNow) {
  Spawn(R"({"name":"Ring","rotation":[0,0,90],"children":[
             {"name":"Fragment","position":[2,0],"components":[{"type":"BoxCollider2D","size":[0.05,1]},{"type":"ContactLog"}]}]})");
  Object* onAxis = Spawn(Weapon("Through", 0, 1));    // the fragment is at (0, 2), lying along x
  Object* offAxis = Spawn(Weapon("Missing", 2, -1));  // where it would be unturned
  w.Step(1, 0.02f);
  onAxis->SetPosition({0, 3, 0});
  offAxis->SetPosition({2, 1, 0});
  w.Step(1, 0.02f);
  EXPECT_EQ(HeardBy("Through"), std::vector<std::string>{"Fragment"});
  EXPECT_TRUE(HeardBy("Missing").empty());
}

// The ring turns a quarter between two steps; its fragment sweeps through a resting weapon that
// neither end pose touches. A straight-line sweep between the ends would pass inside the arc.
TEST_F(PhysicsTest, TurningRingSweepsItsFragmentThroughARestingTrigger) {
  Object* ring = Spawn(R"({"name":"Ring","children":[
             {"name":"Fragment","position":[2,0],"components":[{"type":"BoxCollider2D","size":[0.3,0.3]},{"type":"ContactLog"}]}]})");
  Spawn(Weapon("Weapon", std::sqrt(2.0f), std::sqrt(2.0f)));  // on the arc, at 45 degrees
  w.Step(1, 0.02f);
  ring->SetLocalEulerAngles({0, 0, 90});
  w.Step(1, 0.02f);
  EXPECT_EQ(HeardBy("Weapon"), std::vector<std::string>{"Fragment"});
}

}  // namespace
