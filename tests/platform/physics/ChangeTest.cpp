// What the physics works out once and keeps must follow changes: a collider's geometry set from
// code, its world scale, the rigid body it moves with (reparented, or a body added above it), and
// a kinematic body given a velocity with no dynamic body in the world.
#include <functional>

#include "PhysicsFixture.h"
#include "physics/BoxCollider2D.h"
#include "physics/CircleCollider2D.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"

using namespace engine;
using namespace physics_test;

namespace {

struct Change {
  const char* name;
  std::function<void(Object& bar, Object& holder)> apply;
};
class ChangeTest : public PhysicsTest, public ::testing::WithParamInterface<Change> {};

// A static bar out of reach of a resting trigger that has no body of its own; after the change
// the two touch and one side moves with a body, so the pair reports.
TEST_P(ChangeTest, AChangeMadeAfterTheFirstStepsCounts) {
  Object* holder = Spawn(R"({"name":"Holder","position":[0,0],"components":[{"type":"Rigidbody2D","bodyType":1}]})");
  Object* bar = Spawn(R"({"name":"Bar","position":[0,1],"components":[{"type":"BoxCollider2D","size":[4,0.05]},
                           {"type":"ContactLog"}]})");
  Object* trigger = Spawn(R"({"name":"Trigger","position":[0,0],"components":[
                               {"type":"CircleCollider2D","isTrigger":true,"radius":0.2},{"type":"ContactLog"}]})");
  trigger->SetParent(holder);
  w.Step(5, 0.02f);
  ASSERT_TRUE(gHeard.empty());
  GetParam().apply(*bar, *holder);
  w.Step(2, 0.02f);
  EXPECT_EQ(HeardBy("Bar"), std::vector<std::string>{"Trigger"});
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeTest,
    ::testing::Values(
        Change{"BoxSizeSetFromCode", [](Object& bar, Object&) { bar.GetComponent<BoxCollider2D>()->SetSize({4, 2.5f}); }},
        Change{"OffsetSetFromCode", [](Object& bar, Object&) { bar.GetComponent<BoxCollider2D>()->SetOffset({0, -1}); }},
        Change{"RadiusSetFromCode",
               [](Object&, Object& holder) { holder.Child(0)->GetComponent<CircleCollider2D>()->SetRadius(1.5f); }},
        Change{"PolygonSetFromCode",
               [](Object& bar, Object&) {
                 bar.GetComponent<BoxCollider2D>()->SetEnabled(false);
                 bar.AddComponent<PolygonCollider2D>()->SetPoints({{-2, -1.1f}, {2, -1.1f}, {2, 0}, {-2, 0}});
               }},
        Change{"WorldScaleOfAParent",
               [](Object& bar, Object&) {
                 Object* parent = bar.GetWorld()->CreateObject("Parent");
                 bar.SetParent(parent);
                 parent->localScale = {1, 60, 1};  // the bar's 0.05 becomes 3: it reaches the trigger
               }}),
    [](const auto& info) { return std::string(info.param.name); });

struct BodyChange {
  const char* name;
  std::function<void(Object& trigger, Object& mover)> apply;
};
class BodyChangeTest : public PhysicsTest, public ::testing::WithParamInterface<BodyChange> {};

// A trigger with no body rests over a static bar: scenery, silent. Once it moves with a body it
// reports the bar it overlaps.
TEST_P(BodyChangeTest, ATriggerThatComesToMoveWithABodyReports) {
  Spawn(R"({"name":"Bar","position":[0,0],"components":[{"type":"BoxCollider2D","size":[4,0.05]},{"type":"ContactLog"}]})");
  Object* trigger = Spawn(R"({"name":"Trigger","position":[0,0],"components":[
                               {"type":"CircleCollider2D","isTrigger":true,"radius":0.2}]})");
  Object* mover = Spawn(R"({"name":"Mover","position":[5,5],"components":[{"type":"Rigidbody2D","bodyType":1}]})");
  w.Step(5, 0.02f);
  ASSERT_TRUE(gHeard.empty());
  GetParam().apply(*trigger, *mover);
  w.Step(2, 0.02f);
  EXPECT_EQ(HeardBy("Bar"), std::vector<std::string>{"Trigger"});
}
INSTANTIATE_TEST_SUITE_P(
    Cases, BodyChangeTest,
    ::testing::Values(BodyChange{"ParentedUnderABody", [](Object& t, Object& m) { t.SetParent(&m); }},
                      BodyChange{"ABodyAddedToItsObject",
                                 [](Object& t, Object&) { t.AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AKinematicBodyGivenAVelocityMovesWithNoDynamicBodyAround) {
  Object* o = Spawn(R"({"name":"Mover","components":[{"type":"Rigidbody2D","bodyType":1}]})");
  w.Step(2, 0.02f);
  o->GetComponent<Rigidbody2D>()->SetVelocity({1, 0});
  w.Step(50, 0.02f);
  EXPECT_NEAR(o->Position().x, 1.0f, 0.03f);
}

}  // namespace
