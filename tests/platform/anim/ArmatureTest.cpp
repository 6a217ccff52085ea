// Skeletal armatures on a headless world: fade-ins replacing what their fade-out rule picks,
// cross-fades, counted plays stopping on the last pose, the world placement of drawn parts, and
// errors for unknown names and bad assets. The example armature is
// tests/platform/anim/assets/armatures/Soldier.json.
#include "anim/Armature.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "anim/AnimTypes.h"
#include "core/Loader.h"
#include "core/Testing.h"

using engine::AnimationFadeOutMode;
using engine::Armature;
using engine::ArmatureData;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

constexpr float kDt = 1.0f / 16;

class ArmatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    engine::RegisterAnimTypes();
    engine::Loader::SetAssetDir(GAPSTRIKE_SOURCE_DIR "/tests/platform/anim/assets");
    // Added once: the armature asset, loaded once per process, keeps pointers to them.
    for (const char* name : {"soldier/Head", "soldier/Body", "soldier/Arm"}) {
      if (engine::Assets::Find<engine::Sprite>("sprite", name)) continue;
      auto s = std::make_shared<engine::Sprite>();
      s->name = name;
      engine::Assets::Add("sprite", name, s);
    }
  }

  Armature& Spawn(const std::string& placement = "") {
    auto roots = world.Spawn(R"({ "name": "Enemy", )" + placement +
                             R"( "components": [ { "type": "Armature", "Data": { "asset": "armature/Soldier" } } ] })");
    return *roots.front()->GetComponent<Armature>();
  }

  static std::vector<std::string> Names(const Armature& a) {
    std::vector<std::string> out;
    for (auto& s : a.States()) out.push_back(s.name);
    return out;
  }

  engine::testing::TestWorld world;
};

TEST_F(ArmatureTest, AFadeInReplacesTheSameLayerAndGroupAndLeavesAnotherLayer) {
  Armature& a = Spawn();
  a.FadeIn("Idle", 0, 0, 0);
  a.FadeIn("Wave", 0, 0, 1);
  world.Step(4, kDt);

  a.FadeIn("GotShot", 0.25f);  // layer 0, no group, fading out the same layer and group
  world.Step(3, kDt);          // halfway through the fade (the first frame shows the start)
  ASSERT_THAT(Names(a), ElementsAre("Idle", "Wave", "GotShot"));
  const auto& idle = a.States()[0];
  const auto& shot = a.States()[2];
  EXPECT_TRUE(idle.fadingOut);
  EXPECT_NEAR(idle.weight, 0.5f, 1e-5);
  EXPECT_NEAR(shot.weight, 0.5f, 1e-5);
  // The body is blended half and half: Idle keys only its translation, GotShot its rotation.
  EXPECT_NEAR(a.BoneLocal("Body").rotation, 0.5f * -20 * (2 * kDt / 0.4f), 1e-4);

  world.Step(2, kDt);
  EXPECT_THAT(Names(a), ElementsAre("Wave", "GotShot"));
  EXPECT_EQ(a.Playing(0)->name, "GotShot");
  EXPECT_EQ(a.Playing(1)->name, "Wave");
  EXPECT_FALSE(a.Playing(0)->fadingOut);
}

// The pose is worked out when first read: read after a fade-in made later in the frame, it is still
// the pose the frame's step left, whether or not anything read it before the fade-in.
TEST_F(ArmatureTest, APoseReadAfterALaterFadeInIsThePoseOfTheStep) {
  Armature& readAtOnce = Spawn();
  Armature& readLater = Spawn();
  for (Armature* a : {&readAtOnce, &readLater}) a->FadeIn("GotShot", 0, 0);
  world.Step(3, kDt);
  const engine::Transform2D before = readAtOnce.BoneLocal("Body");
  for (Armature* a : {&readAtOnce, &readLater}) a->FadeIn("Idle", 0, 0);  // replaces GotShot at once
  for (Armature* a : {&readAtOnce, &readLater}) {
    const engine::Transform2D read = a->BoneLocal("Body");
    EXPECT_EQ(read.rotation, before.rotation);
    EXPECT_EQ(read.position.x, before.position.x);
    EXPECT_EQ(read.position.y, before.position.y);
  }
  ASSERT_NE(before.rotation, 0.0f);  // GotShot turns the body: the case tells the two poses apart
  world.Step(1, kDt);
  EXPECT_EQ(readLater.BoneLocal("Body").rotation, 0.0f);  // Idle keys only the body's translation
}

// An armature given another asset (here one of more bones) after a step shows that asset's rest
// pose until it plays: the pose still to be worked out for the old asset is not.
TEST_F(ArmatureTest, AnotherAssetAfterAStepShowsItsRestPose) {
  Armature& a = Spawn();
  a.FadeIn("GotShot", 0, 0);
  world.Step(3, kDt);
  const auto tall = ArmatureData::ParseText(R"({"bones": [{"name": "Root"}, {"name": "Body", "parent": "Root",
      "position": [0, 2]}, {"name": "A", "parent": "Body"}, {"name": "B", "parent": "A"},
      {"name": "C", "parent": "B"}, {"name": "D", "parent": "C", "position": [0.5, 0]}]})",
                                            "Tall", "tall.json");
  a.Data = tall.get();
  for (const char* bone : {"Body", "D"}) {
    EXPECT_EQ(a.BoneLocal(bone).position.x, tall->bones[static_cast<size_t>(tall->FindBone(bone))].rest.position.x);
    EXPECT_EQ(a.BoneLocal(bone).position.y, tall->bones[static_cast<size_t>(tall->FindBone(bone))].rest.position.y);
    EXPECT_EQ(a.BoneLocal(bone).rotation, 0.0f);
  }
  world.Step(1, kDt);
  EXPECT_EQ(a.BoneLocal("D").position.x, 0.5f);
  a.Data = nullptr;  // the asset is freed before the world is
}

struct FadeOutCase {
  AnimationFadeOutMode mode;
  std::vector<std::string> left;
};

TEST_F(ArmatureTest, TheFadeOutRulePicksWhatIsReplaced) {
  const FadeOutCase cases[] = {
      {AnimationFadeOutMode::None, {"Idle", "Wave", "GotShot", "Dead", "New"}},
      {AnimationFadeOutMode::SameLayer, {"GotShot", "Dead", "New"}},
      {AnimationFadeOutMode::SameGroup, {"Wave", "Dead", "New"}},
      {AnimationFadeOutMode::SameLayerAndGroup, {"Wave", "GotShot", "Dead", "New"}},
      {AnimationFadeOutMode::All, {"New"}},
  };
  for (const FadeOutCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Armature& a = Spawn();
    a.FadeIn("Idle", 0, 0, 0, "", AnimationFadeOutMode::None);     // layer 0, no group
    a.FadeIn("Wave", 0, 0, 0, "g", AnimationFadeOutMode::None);    // layer 0, group g
    a.FadeIn("GotShot", 0, 0, 1, "", AnimationFadeOutMode::None);  // layer 1, no group
    a.FadeIn("Dead", 0, 0, 1, "g", AnimationFadeOutMode::None);    // layer 1, group g
    a.FadeIn("Wave", 0, 0, 0, "", c.mode);                         // layer 0, no group
    std::vector<std::string> names = Names(a);
    names.back() = "New";
    EXPECT_EQ(names, c.left);
  }
}

struct PlayCase {
  int playTimes;
  float seconds;
  float rotation;  // of the body under GotShot (0 to -20 over 0.4 s)
  bool completed;
};

TEST_F(ArmatureTest, ACountedPlayStopsOnItsLastPose) {
  const PlayCase cases[] = {
      {1, 0.25f, -12.5f, false}, {1, 1.0f, -20, true},   // stays on the last pose
      {2, 0.5f, -5, false},                              // the second play has begun
      {2, 1.0f, -20, true},      {0, 1.0f, -10, false},  // loops: 1.0 s is 0.2 s into the third play
      {-1, 1.0f, -20, true},                             // the animation's own: one play
  };
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.playTimes) + " plays, " + std::to_string(c.seconds) + " s");
    Armature& a = Spawn();
    a.FadeIn("GotShot", 0, c.playTimes);
    a.Advance(0);
    a.Advance(c.seconds);
    EXPECT_NEAR(a.BoneLocal("Body").rotation, c.rotation, 1e-4);
    EXPECT_EQ(a.Playing()->IsCompleted(), c.completed);
  }
}

TEST_F(ArmatureTest, DurationsAndTheAnimationTableByName) {
  Armature& a = Spawn();
  EXPECT_FLOAT_EQ(a.Duration("GotShot"), 0.4f);
  EXPECT_FLOAT_EQ(a.Animations().at("Dead").duration, 0.8f);
  std::vector<std::string> names;
  for (auto& [name, anim] : a.Animations()) names.push_back(name);
  EXPECT_THAT(names, ElementsAre("Dead", "GotShot", "Idle", "Wave"));

  try {
    a.Duration("gotshot");
    FAIL() << "expected an error";
  } catch (const std::out_of_range& e) {
    EXPECT_THAT(e.what(), HasSubstr("no animation 'gotshot'"));
    EXPECT_THAT(e.what(), HasSubstr("'Soldier'"));
  }
  EXPECT_THROW(a.FadeIn("Jump"), std::out_of_range);
  EXPECT_TRUE(a.States().empty());
}

TEST_F(ArmatureTest, PartsArePlacedThroughTheBonesInDrawingOrder) {
  Armature& a = Spawn(R"("position": [2, 1, 0.5], "rotation": [0, 0, 90],)");
  a.FadeIn("Wave", 0);
  a.Advance(0);
  a.Advance(0.5f);  // the arm is turned by 90 degrees
  const auto& parts = a.Parts();
  std::vector<std::string> order;
  for (auto& p : parts) order.push_back(p.name);
  EXPECT_THAT(order, ElementsAre("Shadow", "Body", "Head", "Arm"));
  EXPECT_EQ(parts[0].sprite, nullptr);
  EXPECT_EQ(parts[3].sprite, engine::Assets::Find<engine::Sprite>("sprite", "soldier/Arm"));

  // Turned by 90: the body sits at (2,1) + (-1,0); the arm one unit further along the body's x
  // axis, now pointing up, and turned by 90 more; the arm's part half a unit along the arm.
  const auto& arm = parts[3];
  EXPECT_NEAR(arm.position.x, 0.5f, 1e-5);
  EXPECT_NEAR(arm.position.y, 2.0f, 1e-5);
  EXPECT_FLOAT_EQ(arm.position.z, 0.5f);
  EXPECT_NEAR(arm.rotation, 180, 1e-4);
  EXPECT_NEAR(a.BoneWorld("Arm").position.x, 1, 1e-5);
  EXPECT_NEAR(a.BoneWorld("Arm").position.y, 2, 1e-5);

  a.GetObject().SetPosition({0, 0, 0});  // parts follow the object without a new pose
  EXPECT_NEAR(a.Parts()[3].position.x, -1.5f, 1e-5);
}

TEST_F(ArmatureTest, TheFrameLoopPlaysTheFirstAnimationAndTimeScale) {
  auto roots = world.Spawn(R"({ "name": "Boss", "components": [ { "type": "Armature",
      "Data": { "asset": "armature/Soldier" }, "Animation": "Wave", "TimeScale": 0.5 } ] })");
  Armature& a = *roots.front()->GetComponent<Armature>();
  world.Step(9, kDt);  // 8 frames after the first: 0.5 s at half speed is 0.25 s
  ASSERT_NE(a.Playing(), nullptr);
  EXPECT_NEAR(a.Playing()->CurrentTime(), 0.25f, 1e-5);
  EXPECT_NEAR(a.BoneLocal("Arm").rotation, 45, 1e-4);
  EXPECT_FLOAT_EQ(a.Duration("Wave"), 1.0f) << "the duration is one nominal play at any speed";
}

struct BadArmature {
  const char* json;
  const char* message;
};

TEST_F(ArmatureTest, BadArmaturesFailNamingFileAndFault) {
  const BadArmature cases[] = {
      {R"({ "bones": [] })", "at least one bone"},
      {R"({ "bones": [ { "name": "A", "parent": "B" } ] })", "bone 'A': the parent 'B' is not a bone listed before it"},
      {R"({ "bones": [ { "name": "A" }, { "name": "A" } ] })", "a second bone of this name"},
      {R"({ "bones": [ { "name": "A" } ], "parts": [ { "name": "P", "bone": "B" } ] })", "part 'P': no bone 'B'"},
      {R"({ "bones": [ { "name": "A" } ], "parts": [ { "name": "P", "bone": "A", "sprite": "soldier/Leg" } ] })",
       "part 'P': no sprite 'soldier/Leg'"},
      {R"({ "bones": [ { "name": "A" } ], "animations": [ { "name": "X", "duration": 1, "bones": { "B": {} } } ] })",
       "animation 'X', bone 'B': not a bone of the armature"},
      {R"({ "bones": [ { "name": "A" } ], "animations": [ { "name": "X", "duration": 1, "playTimes": -1 } ] })",
       "\"playTimes\" must be 0 (loop) or more"},
      {R"({ "bones": [ { "name": "A" } ], "animations": [ { "name": "X", "duration": 1 }, { "name": "X", "duration": 2 } ] })",
       "animation 'X': a second animation of this name"},
      {R"({ "bones": [ { "name": "A" } ], "animations": [ { "name": "X", "duration": 1,
            "bones": { "A": { "rotation": [ { "time": 2, "value": 0 } ] } } } ] })",
       "animation 'X', bone 'A', rotation, key 0: time 2 is outside 0..1"},
  };
  for (const BadArmature& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      ArmatureData::ParseText(c.json, "Bad", "armatures/Bad.json");
      ADD_FAILURE() << "expected an error";
    } catch (const engine::LoadError& e) {
      EXPECT_THAT(e.what(), HasSubstr("armatures/Bad.json"));
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

}  // namespace
