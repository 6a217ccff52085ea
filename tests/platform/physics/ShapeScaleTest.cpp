// A collider's shapes follow its world scale: colliders of one outline share the shapes made for
// one scale but never those of another, and a circle whose scale changes its pieces is made
// again (one whose pieces stay, a coin turning about its upright axis, keeps its own).
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "core/Object.h"

using namespace engine;
using namespace physics_test;

namespace {

constexpr float kTick = 1.0f / 240;

// A triangle pointing right, 1 long at scale 1, at (x, 0).
std::string Arrow(const std::string& name, float x) {
  return R"({"name":")" + name + R"(","position":[)" + std::to_string(x) +
         R"(,0],"components":[{"type":"PolygonCollider2D","points":[[0,-0.2],[1,0],[0,0.2]]},{"type":"ContactLog"}]})";
}

struct ScaleCase {
  const char* name;
  float scaleA, scaleB;                  // of the two arrows, both of one outline, side by side
  std::vector<std::string> heardFirst;   // by a weapon 1.5 right of each arrow's origin
  std::vector<std::string> heardSecond;  // (only an arrow scaled past 1.5 reaches it)
};
class SharedOutlineTest : public PhysicsTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(SharedOutlineTest, EachColliderOfAnOutlineIsWhereItsOwnScalePutsIt) {
  Object* a = Spawn(Arrow("A", 0));
  Object* b = Spawn(Arrow("B", 10));
  a->localScale = {GetParam().scaleA, GetParam().scaleA, 1};
  b->localScale = {GetParam().scaleB, GetParam().scaleB, 1};
  Spawn(Weapon("First", 1.5f, 0));
  Spawn(Weapon("Second", 11.5f, 0));
  w.Step(3, kTick);
  EXPECT_EQ(HeardBy("First"), GetParam().heardFirst);
  EXPECT_EQ(HeardBy("Second"), GetParam().heardSecond);
}
INSTANTIATE_TEST_SUITE_P(Cases, SharedOutlineTest,
                         ::testing::Values(ScaleCase{"BothSmall", 1, 1, {}, {}},
                                           ScaleCase{"BothLarge", 2, 2, {"A"}, {"B"}},
                                           ScaleCase{"OnlyTheFirstLarge", 2, 1, {"A"}, {}},
                                           ScaleCase{"OnlyTheSecondLarge", 1, 2, {}, {"B"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A circle of radius 0.5 grows with the larger of its scales; a weapon rests 0.8 from its centre.
struct CircleCase {
  const char* name;
  Vec3 scale;
  bool reached;
};
class CircleScaleTest : public PhysicsTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(CircleScaleTest, ACircleScaledAfterItsFirstStepsReachesWhatItsNewRadiusReaches) {
  Object* coin =
      Spawn(R"({"name":"Coin","components":[{"type":"CircleCollider2D","radius":0.5},{"type":"ContactLog"}]})");
  Spawn(Weapon("Weapon", 0.8f, 0));
  w.Step(4, kTick);
  EXPECT_TRUE(gHeard.empty());
  coin->localScale = GetParam().scale;
  w.Step(4, kTick);
  EXPECT_EQ(HeardBy("Weapon"), GetParam().reached ? std::vector<std::string>{"Coin"} : std::vector<std::string>{});
}
INSTANTIATE_TEST_SUITE_P(Cases, CircleScaleTest,
                         ::testing::Values(CircleCase{"NarrowerTheSameRadius", {0.3f, 1, 1}, false},
                                           CircleCase{"WiderGrows", {2, 1, 1}, true},
                                           CircleCase{"TallerGrows", {1, 2, 1}, true},
                                           CircleCase{"SmallerShrinks", {0.5f, 0.5f, 1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
