// The animation state machine on a headless world: triggers and end-of-clip transitions, Play of
// the current state, keyframe interpolation applied to the object, and clear errors for bad
// controllers. Example controllers live in tests/platform/anim/assets/anim.
#include "anim/Animator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "anim/AnimTypes.h"
#include "core/Loader.h"
#include "core/Testing.h"

using engine::Animator;
using engine::AnimatorController;
using engine::Color;
using engine::Vec2;
using ::testing::HasSubstr;

namespace {

// Checks the animator in two ways: through the frame loop of a headless world, for triggers,
// transitions and re-enabling, and by direct calls to Step with chosen times, for exact poses.
// Controllers come from the test asset directory, or are parsed from text and added to the assets
// before an object that names them is spawned. Timing rests on one rule: the first step after
// entering a state shows its start at time 0, and only later steps advance it. The last tests feed
// the parser faulty documents and match the error texts.
constexpr float kDt = 1.0f / 16;  // exact in binary, so clip ends fall on known frames

class AnimatorTest : public ::testing::Test {
 protected:
  // The reset runs first, so that the registered types and the asset directory set after it stand
  // when a test spawns something.
  void SetUp() override {
    engine::testing::ResetProcess();
    engine::RegisterAnimTypes();
    engine::Loader::SetAssetDir(GAPSTRIKE_SOURCE_DIR "/tests/platform/anim/assets");
  }

  // The placement is raw JSON put between the name and the components, so a non-empty one must end
  // with a comma, as in "position": [3, 4], with the comma kept. The returned animator belongs to
  // an object of the world.
  Animator& Spawn(const std::string& controller, const std::string& placement = "") {
    auto roots = world.Spawn(R"({ "name": "Thing", )" + placement +
                             R"( "components": [ { "type": "Animator", "Controller": { "asset": "anim/)" + controller +
                             R"(" } } ] })");
    return *roots.front()->GetComponent<Animator>();
  }

  // As a member it is built before SetUp runs, and each test gets its own.
  engine::testing::TestWorld world;
};

TEST_F(AnimatorTest, HitAndLoadFromOneContactPlayOneAfterTheOther) {
  Animator& a = Spawn("Weapon");
  world.Step(1, kDt);
  EXPECT_EQ(a.CurrentState(), "Idle");
  ASSERT_EQ(a.Clips().size(), 2u);
  EXPECT_EQ(a.Clips()[0].name, "BasicWeaponHit");
  EXPECT_FLOAT_EQ(a.Clips()[0].length, 0.5f);
  EXPECT_EQ(a.Clips()[1].name, "BasicWeaponLoad");
  EXPECT_FLOAT_EQ(a.Clips()[1].length, 0.3f);

  a.SetTrigger("Hit");
  a.SetTrigger("Load");
  EXPECT_EQ(a.CurrentState(), "Idle") << "triggers are taken at the animator's next step";
  // This step enters Hit at time 0. Seven more reach 7/16 = 0.4375 s, still inside the clip, and
  // the eighth reaches exactly 0.5 s and ends it.
  world.Step(1, kDt);
  EXPECT_EQ(a.CurrentState(), "Hit");
  EXPECT_TRUE(a.IsTriggerSet("Load")) << "no transition from Hit listens for Load, so it waits";

  world.Step(7, kDt);  // 7/16 s of the 0.5 s clip
  EXPECT_EQ(a.CurrentState(), "Hit");
  world.Step(1, kDt);  // the clip has ended: back to Idle
  EXPECT_EQ(a.CurrentState(), "Idle");
  world.Step(1, kDt);  // Idle takes the waiting Load
  EXPECT_EQ(a.CurrentState(), "Load");
  EXPECT_FALSE(a.IsTriggerSet("Load"));
  world.Step(5, kDt);  // 5/16 s >= 0.3 s
  EXPECT_EQ(a.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, PlayOfTheCurrentStateCarriesOn) {
  Animator& a = Spawn("Popup");
  a.Play("Popup_In");
  world.Step(3, kDt);  // the first frame shows the state's start
  EXPECT_FLOAT_EQ(a.StateTime(), 2 * kDt);

  // Asking for the state already playing must not rewind it: the time goes on from 2/16 to 3/16 s.
  a.Play("Popup_In");
  world.Step(1, kDt);
  EXPECT_EQ(a.CurrentState(), "Popup_In");
  EXPECT_FLOAT_EQ(a.StateTime(), 3 * kDt);

  // Leaving and coming back counts as a new entry even with no step in between, so the next step
  // shows time 0 again.
  a.Play("Idle");
  a.Play("Popup_In");
  world.Step(1, kDt);
  EXPECT_FLOAT_EQ(a.StateTime(), 0) << "entering the state again starts it afresh";
}

// A clip with one track of each kind; the object rests at (3, 4) turned by 10 degrees.
constexpr const char* kProbe = R"({
  "clips": [ { "name": "Probe", "length": 1,
    "scale":    [ { "time": 0, "value": [0, 0] }, { "time": 1, "value": [2, 4] } ],
    "rotation": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 90, "ease": "in" }, { "time": 1, "value": 90 } ],
    "offset":   [ { "time": 0, "value": [0, 0] }, { "time": 0.5, "value": [1, -1] },
                  { "time": 1, "value": [0, 0], "ease": "step" } ],
    "color":    [ { "time": 0, "value": [1, 1, 1, 0] }, { "time": 1, "value": "#FF0000" } ] } ],
  "states": [ { "name": "Rest" }, { "name": "Once", "clip": "Probe" }, { "name": "Loop", "clip": "Probe", "loop": true } ]
})";

// The pose expected once a state has run for the given seconds. Scale and rotation are the clip's
// own values, while position is the rest position plus the clip's offset.
struct PoseCase {
  const char* state;
  float time;
  Vec2 scale;
  float rotation;
  Vec2 position;
  Color tint;
};

TEST_F(AnimatorTest, KeyframesInterpolateOntoTheObject) {
  // Added before Spawn, whose reference to anim/Probe is then met by this controller.
  engine::Assets::Add("anim", "Probe", AnimatorController::ParseText(kProbe, "Probe", "Probe.json"));
  Animator& a = Spawn("Probe", R"("position": [3, 4], "rotation": [0, 0, 10],)");
  world.Step(1, kDt);
  // At 0.25 s the rotation is halfway to its key at 0.5 s; easing in squares that, 0.5 * 0.5 =
  // 0.25, giving 90 * 0.25 = 22.5. The ease belongs to the key a segment leads to, so the step on
  // the last offset key holds (1, -1) until time 1, and (3, 4) becomes (4, 3). Loop at 1.25 s
  // wraps round to 0.25 s and shows the same pose.
  const PoseCase cases[] = {
      {"Once", 0, {0, 0}, 0, {3, 4}, {1, 1, 1, 0}},
      {"Once", 0.25f, {0.5f, 1}, 22.5f, {3.5f, 3.5f}, {1, 0.75f, 0.75f, 0.25f}},  // rotation eased in
      {"Once", 0.5f, {1, 2}, 90, {4, 3}, {1, 0.5f, 0.5f, 0.5f}},
      {"Once", 0.75f, {1.5f, 3}, 90, {4, 3}, {1, 0.25f, 0.25f, 0.75f}},  // the step key holds
      {"Once", 2, {2, 4}, 90, {3, 4}, {1, 0, 0, 1}},                     // stays on the last pose
      {"Loop", 1.25f, {0.5f, 1}, 22.5f, {3.5f, 3.5f}, {1, 0.75f, 0.75f, 0.25f}},
      {"Rest", 0.5f, {1, 1}, 10, {3, 4}, {1, 1, 1, 1}},  // what the clips animate goes back to rest
  };
  for (const PoseCase& c : cases) {
    SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.time));
    // Goes through another state first, because Play of the current state carries on and two cases
    // in a row use Once. The Rest case comes by way of Once, so there is an entry to make there
    // too.
    a.Play(c.state == std::string("Rest") ? "Once" : "Rest");
    a.Play(c.state);
    // Uses up the first step, which only shows the start of the state, so the next one advances by
    // the whole of the case's time.
    a.Step(0);
    a.Step(c.time);
    const engine::Object& o = a.GetObject();
    EXPECT_NEAR(o.localScale.x, c.scale.x, 1e-5);
    EXPECT_NEAR(o.localScale.y, c.scale.y, 1e-5);
    EXPECT_NEAR(o.LocalEulerAngles().z, c.rotation, 1e-4);
    EXPECT_NEAR(o.localPosition.x, c.position.x, 1e-5);
    EXPECT_NEAR(o.localPosition.y, c.position.y, 1e-5);
    EXPECT_NEAR(a.Tint().r, c.tint.r, 1e-5);
    EXPECT_NEAR(a.Tint().g, c.tint.g, 1e-5);
    EXPECT_NEAR(a.Tint().b, c.tint.b, 1e-5);
    EXPECT_NEAR(a.Tint().a, c.tint.a, 1e-5);
  }
}

TEST_F(AnimatorTest, OffsetKeepsMovesTheGameMakes) {
  engine::Assets::Add("anim", "Probe", AnimatorController::ParseText(kProbe, "Probe", "Probe.json"));
  Animator& a = Spawn("Probe", R"("position": [3, 4],)");
  a.Play("Once");
  a.Step(0);
  a.Step(0.25f);
  a.GetObject().localPosition.x += 10;  // the game moves the object while the clip plays
  a.Step(0.25f);
  // The offset is applied as a change from the step before: x goes 3 to 3.5, the game makes it
  // 13.5, and the next 0.5 gives 14. Writing rest plus offset would give 4 and lose the game's
  // move.
  EXPECT_NEAR(a.GetObject().localPosition.x, 14, 1e-5);
  EXPECT_NEAR(a.GetObject().localPosition.y, 3, 1e-5);
}

TEST_F(AnimatorTest, PropertiesNoClipAnimatesAreLeftToTheGame) {
  Animator& a = Spawn("Fragment");  // animates scale and colour only
  world.Step(1, kDt);
  // Moved and turned away from the spawn pose, so an animator that wrote the resting values back
  // would be noticed.
  a.GetObject().localPosition = {5, 6, 0};
  a.GetObject().SetLocalEulerAngles({0, 0, 33});
  a.SetTrigger("Out");
  world.Step(4, kDt);
  EXPECT_EQ(a.GetObject().localPosition, (engine::Vec3{5, 6, 0}));
  EXPECT_NEAR(a.GetObject().LocalEulerAngles().z, 33, 1e-4);
  // Shows that the clip really ran; without it the two checks above would also pass for an
  // animator that did nothing.
  EXPECT_LT(a.GetObject().localScale.x, 1);
}

TEST_F(AnimatorTest, ReEnablingStartsFromTheDefaultState) {
  Animator& a = Spawn("Popup");
  a.Play("Popup_In");
  world.Step(2, kDt);
  a.GetObject().SetActive(false);
  // A frame passes while the object is inactive. Popup_In was playing before, so finding Idle
  // afterwards shows that the old state was dropped and not resumed.
  world.Step(1, kDt);
  a.GetObject().SetActive(true);
  world.Step(1, kDt);
  EXPECT_EQ(a.CurrentState(), "Idle");
}

TEST_F(AnimatorTest, UnknownStatesAndTriggersFailNamingThem) {
  Animator& a = Spawn("Weapon");
  try {
    a.Play("Popup_In");
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), HasSubstr("no state 'Popup_In'"));
    EXPECT_THAT(e.what(), HasSubstr("'Weapon'"));
  }
  EXPECT_THROW(a.SetTrigger("hit"), std::invalid_argument);  // names are case-sensitive
  // The refused calls leave the animator where it was.
  EXPECT_EQ(a.CurrentState(), "Idle");
}

// A state names its clip by name or by index. The third clip shares its name with the first, so
// only the index 2 reaches it, and its length of 0.2 shows that duplicates are kept apart.
TEST_F(AnimatorTest, ClipsKeepTheControllersOrderAndDuplicateNames) {
  auto c = AnimatorController::ParseText(R"({
    "clips": [ { "name": "Circle.0.0.Out", "length": 0.8 }, { "name": "Circle.0.0.In", "length": 0.3 },
               { "name": "Circle.0.0.Out", "length": 0.2 } ],
    "states": [ { "name": "Out", "clip": "Circle.0.0.Out" }, { "name": "Late", "clip": 2 } ] })",
                                         "Twice", "Twice.json");
  ASSERT_EQ(c->clips.size(), 3u);
  EXPECT_FLOAT_EQ(c->clips[2].length, 0.2f);
  EXPECT_EQ(c->states[0].clip, 0) << "a clip named twice resolves to the first";
  EXPECT_EQ(c->states[1].clip, 2);
}

// A faulty controller and a piece of the error text it must produce.
struct BadDocument {
  const char* json;
  const char* message;
};

TEST_F(AnimatorTest, BadControllersFailNamingFileAndFault) {
  // The messages lead to the fault by clip, track and key where there is one: a key at 0.9 in a
  // clip of 0.5 s is reported as key 0 of scale, outside 0..0.5. Unknown members are errors too,
  // so a misspelt name does not pass unnoticed.
  const BadDocument cases[] = {
      {R"({ "states": [] })", "at least one state"},
      {R"({ "states": [ { "name": "A" } ], "start": "A" })", "unknown member 'start'"},
      {R"({ "clips": [ { "name": "C", "length": 1, "colour": [] } ], "states": [ { "name": "A" } ] })",
       "clip 'C': unknown member 'colour'"},
      {R"({ "clips": [ { "name": "C" } ], "states": [ { "name": "A" } ] })", "clip 'C': missing \"length\""},
      {R"({ "clips": [ { "name": "C", "length": 0.5, "scale": [ { "time": 0.9, "value": [1, 1] } ] } ],
            "states": [ { "name": "A" } ] })",
       "clip 'C', scale, key 0: time 0.9 is outside 0..0.5"},
      {R"({ "clips": [ { "name": "C", "length": 1, "rotation": [ { "time": 0.5, "value": 1 }, { "time": 0.2, "value": 2 } ] } ],
            "states": [ { "name": "A" } ] })",
       "comes before"},
      {R"({ "clips": [ { "name": "C", "length": 1, "rotation": [ { "time": 0, "value": 1, "ease": "bounce" } ] } ],
            "states": [ { "name": "A" } ] })",
       "unknown ease 'bounce'"},
      {R"({ "clips": [ { "name": "C", "length": 1, "color": [ { "time": 0, "value": "red" } ] } ],
            "states": [ { "name": "A" } ] })",
       "bad colour \"red\""},
      {R"({ "states": [ { "name": "A", "clip": "B" } ] })", "state 'A': no clip named 'B'"},
      {R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", "a second state of this name"},
      {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "trigger": "T", "to": "B" } ] })",
       "no state 'B' to go to"},
      {R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "any", "to": "A" } ] })", "needs a trigger"},
      {R"({ "states": [ { "name": "A" } ], "default": "B" })", "the default state 'B'"},
      {R"({ "states": [ { "name": "A" } )", "not valid JSON"},
  };
  for (const BadDocument& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      AnimatorController::ParseText(c.json, "Bad", "anim/Bad.json");
      // Does not return, unlike FAIL, so the remaining documents are still tried.
      ADD_FAILURE() << "expected an error";
    } catch (const engine::LoadError& e) {
      // The file named in the error is the third argument of ParseText; nothing is read from disk
      // here.
      EXPECT_THAT(e.what(), HasSubstr("anim/Bad.json"));
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST_F(AnimatorTest, AControllerMissingFromTheAssetsFailsTheDescription) {
  try {
    // The error comes out of the spawn itself, while the description's asset reference is being
    // resolved, so no animator without a controller is returned.
    Spawn("Missing");
    FAIL() << "expected an error";
  } catch (const engine::LoadError& e) {
    EXPECT_THAT(e.what(), HasSubstr("anim/Missing"));
  }
}

}  // namespace
