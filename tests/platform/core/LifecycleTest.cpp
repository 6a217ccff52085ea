// The frame order and the lifecycle callbacks of objects and components.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/Reflection.h"
#include "core/Testing.h"
#include "core/Time.h"

using namespace engine;

namespace {
// Checks when the world calls a component's lifecycle methods by letting small test components
// write to one shared list. Recorder appends its label, the callback's name and, for Start and
// Update, the frame number, so tests compare exact text such as "a.Start@1". Spawner and Thrower
// bring about two special cases, creation during a frame and an exception in a callback. The list
// is global and outlives a test, so SetUp empties it before a test builds objects, steps the world
// and reads the entries.
std::vector<std::string> gEvents;

class Recorder : public Component {
 public:
  // Awake and OnEnable already run inside AddComponent, so a Recorder added in code logs those two
  // under this default; a label from a description is in place before them.
  std::string Label = "r";
  void Awake() override { gEvents.push_back(Label + ".Awake"); }
  void OnEnable() override { gEvents.push_back(Label + ".OnEnable"); }
  void Start() override { gEvents.push_back(Label + ".Start@" + std::to_string(Time::FrameCount())); }
  void Update() override { gEvents.push_back(Label + ".Update@" + std::to_string(Time::FrameCount())); }
  // Counted, not logged: one frame can hold several fixed steps, and their entries would upset the
  // exact list comparisons.
  void FixedUpdate() override { ++fixedSteps; }
  void OnDisable() override { gEvents.push_back(Label + ".OnDisable"); }
  void OnDestroy() override { gEvents.push_back(Label + ".OnDestroy"); }
  int fixedSteps = 0;
  static void Reflect(TypeBuilder<Recorder>& t) { t.Field("Label", &Recorder::Label); }
};

// Makes a new Recorder during its Update, once.
class Spawner : public Component {
 public:
  void Update() override {
    // Without this guard every frame would add another child.
    if (done) return;
    done = true;
    Object* o = GetWorld()->CreateObject("spawned");
    o->AddComponent<Recorder>()->Label = "child";
    gEvents.push_back("spawned@" + std::to_string(Time::FrameCount()));
  }
  bool done = false;
  static void Reflect(TypeBuilder<Spawner>&) {}
};

class Thrower : public Component {
 public:
  void Update() override { throw std::runtime_error("boom"); }
  static void Reflect(TypeBuilder<Thrower>&) {}
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Expected texts call a test's first step frame 1, so the process-wide frame count has to
    // start afresh here.
    engine::testing::ResetProcess();
    Types::RegisterComponent<Recorder>("Recorder");
    Types::RegisterComponent<Spawner>("Spawner");
    Types::RegisterComponent<Thrower>("Thrower");
    gEvents.clear();
  }
  // Compares whole entries, so a callback in the wrong frame does not match.
  bool Has(const std::string& e) { return std::find(gEvents.begin(), gEvents.end(), e) != gEvents.end(); }
  engine::testing::TestWorld w;
};

TEST_F(LifecycleTest, AwakeAndEnableRunDuringTheCopyAndStartInTheNextFrame) {
  w.Spawn(R"({"objects":[{"name":"a","components":[{"type":"Recorder","Label":"a"}]}]})");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  w.Step();
  EXPECT_EQ(gEvents, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start@1", "a.Update@1"}));
}

TEST_F(LifecycleTest, ComponentMadeDuringAFrameStartsInTheNextFrame) {
  w.world().CreateObject("s")->AddComponent<Spawner>();
  // Frame 1 makes the child after its own Awake and OnEnable calls; frame 2 brings its Start and
  // first Update.
  w.Step(3);
  EXPECT_TRUE(Has("spawned@1"));
  EXPECT_TRUE(Has("r.Awake"));  // during AddComponent, before the label was set
  EXPECT_TRUE(Has("child.Start@2"));
  EXPECT_FALSE(Has("child.Update@1"));
  EXPECT_TRUE(Has("child.Update@2"));
}

TEST_F(LifecycleTest, InactiveChildWakesWhenFirstActivated) {
  auto roots = w.Spawn(R"({"objects":[{"name":"p","children":[
      {"name":"c","active":false,"components":[{"type":"Recorder","Label":"c"}]}]}]})");
  w.Step();
  EXPECT_TRUE(gEvents.empty());
  Object* c = roots[0]->FindChild("c");
  // Activation runs Awake and OnEnable at once, while Start waits for the next step, which is
  // frame 2.
  c->SetActive(true);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  w.Step();
  EXPECT_TRUE(Has("c.Start@2"));
  c->SetActive(false);
  EXPECT_EQ(gEvents.back(), "c.OnDisable");
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesTheWholeSubtree) {
  auto roots = w.Spawn(R"({"objects":[{"name":"p","components":[{"type":"Recorder","Label":"p"}],"children":[
      {"name":"c","components":[{"type":"Recorder","Label":"c"}]}]}]})");
  w.Step();
  gEvents.clear();
  roots[0]->SetActive(false);
  // The parent is told before its child.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  EXPECT_FALSE(roots[0]->FindChild("c")->ActiveInHierarchy());
  w.Step();
  EXPECT_FALSE(Has("c.Update@2"));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndStartsWhenEnabled) {
  Object* o = w.world().CreateObject("o");
  auto* r = o->AddComponent<Recorder>();
  // Awake and OnEnable have already run by now, so disabling holds back only Start and Update.
  r->SetEnabled(false);
  w.Step();
  EXPECT_FALSE(Has("r.Start@1"));
  r->SetEnabled(true);
  w.Step();
  EXPECT_TRUE(Has("r.Start@2"));
  EXPECT_TRUE(Has("r.Update@2"));
}

TEST_F(LifecycleTest, FixedStepsFollowTheAccumulator) {
  auto* r = w.world().CreateObject("o")->AddComponent<Recorder>();
  w.Step(1, 0.0f);            // start
  // 10/144 s times 240 is 16.67, so 16 whole steps run and the rest waits in the accumulator.
  w.Step(10, 1.0f / 144.0f);  // 0.0694 s: sixteen steps of 1/240 s
  EXPECT_EQ(r->fixedSteps, 16);
  // 0.025 s is worth 6 more steps: 16.67 + 6 = 22.67, of which 22 are whole.
  w.Step(1, 0.025f);  // 0.0944 s in all: twenty-two steps
  EXPECT_EQ(r->fixedSteps, 22);
}

TEST_F(LifecycleTest, DestructionHappensAtTheEndOfTheFrameAndRefsReadNone) {
  Object* o = w.world().CreateObject("o");
  auto* r = o->AddComponent<Recorder>();
  Ref<Object> ref(o);
  Ref<Recorder> cref(r);
  w.Step();
  w.world().Destroy(o);
  EXPECT_TRUE(ref);  // still present until the end of the frame
  EXPECT_EQ(w.world().Find("o"), o);
  w.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(cref);
  EXPECT_EQ(w.world().Find("o"), nullptr);
  EXPECT_EQ(gEvents[gEvents.size() - 2], "r.OnDisable");
  EXPECT_EQ(gEvents.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, DelayedDestructionAndComponentAlone) {
  Object* o = w.world().CreateObject("o");
  auto* r = o->AddComponent<Recorder>();
  Ref<Recorder> cref(r);
  Ref<Object> oref(o);
  w.Step();
  // Destroying a component leaves its object alive.
  w.world().Destroy(r);
  w.Step();
  EXPECT_FALSE(cref);
  EXPECT_TRUE(oref);
  EXPECT_EQ(o->GetComponent<Recorder>(), nullptr);
  // The delay is 1 s: 0.9 s falls short of it, and 0.9 + 0.2 = 1.1 s is past it.
  w.world().Destroy(o, 1.0f);
  w.StepSeconds(0.9);
  EXPECT_TRUE(oref);
  w.StepSeconds(0.2);
  EXPECT_FALSE(oref);
}

TEST_F(LifecycleTest, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  w.world().CreateObject("t")->AddComponent<Thrower>();
  // Its Update in frame 2 shows that a throwing neighbour stops neither other components nor later
  // frames.
  w.world().CreateObject("o")->AddComponent<Recorder>();
  w.Step(2);
  EXPECT_TRUE(Has("r.Update@2"));
  ASSERT_FALSE(Log::Lines().empty());
  EXPECT_NE(Log::Lines().front().find("boom"), std::string::npos);
  EXPECT_NE(Log::Lines().front().find("Thrower"), std::string::npos);
}

}  // namespace
