// The paused game clock: game time, fixed steps, per-frame callbacks and routines stand still for
// everything but the objects that run while paused, and resume where they were.
#include <gtest/gtest.h>

#include "core/Reflection.h"
#include "core/Testing.h"
#include "core/Time.h"

using namespace engine;

namespace {

// Counts its callbacks and the steps of a routine that waits a frame, then real seconds (which
// go on while paused, yet a paused component's routine must not move).
struct Counts {
  int updates = 0, lateUpdates = 0, fixedUpdates = 0, steps = 0;
};

class Ticker : public Component, public Counts {
 public:
  void Start() override { StartRoutine(Count()); }
  void Update() override { ++updates; }
  void LateUpdate() override { ++lateUpdates; }
  void FixedUpdate() override { ++fixedUpdates; }
  Routine Count() {
    while (true) {
      co_await NextFrame{};
      ++steps;
      co_await RealSeconds{0.05};
      ++steps;
    }
  }
  static void Reflect(TypeBuilder<Ticker>&) {}
};

class PauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    Types::RegisterComponent<Ticker>("Ticker");
    game = w.world().CreateObject("game")->AddComponent<Ticker>();
    Object* panel = w.world().CreateObject("pause panel");
    panel->runsWhilePaused = true;
    menu = w.world().CreateObject("button", panel)->AddComponent<Ticker>();  // a child of it
    w.Step(10, Time::TickSeconds);
  }
  engine::testing::TestWorld w;
  Ticker* game = nullptr;
  Ticker* menu = nullptr;
};

TEST_F(PauseTest, OnlyWhatRunsWhilePausedMovesAndTheRestResumesWhereItWas) {
  const Counts before = *game;
  const int menuUpdates = menu->updates, menuSteps = menu->steps;
  const double gameTime = Time::GameTime(), realTime = Time::RealTime();
  w.world().SetPaused(true);
  w.Step(30, Time::TickSeconds);
  EXPECT_EQ(game->updates, before.updates);
  EXPECT_EQ(game->lateUpdates, before.lateUpdates);
  EXPECT_EQ(game->fixedUpdates, before.fixedUpdates);
  EXPECT_EQ(game->steps, before.steps);
  EXPECT_DOUBLE_EQ(Time::GameTime(), gameTime);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0);
  EXPECT_NEAR(Time::RealTime() - realTime, 30.0 * Time::TickSeconds, 1e-6);
  EXPECT_EQ(menu->updates, menuUpdates + 30) << "the pause panel runs on";
  EXPECT_GT(menu->steps, menuSteps) << "and its routines";

  w.world().SetPaused(false);
  w.Step(1, Time::TickSeconds);
  EXPECT_EQ(game->updates, before.updates + 1);
  EXPECT_EQ(game->fixedUpdates, before.fixedUpdates + 1);
  EXPECT_LE(game->steps, before.steps + 1) << "a routine resumes at its wait, not after a jump";
}

// A wait for the end of an animation counts real seconds: a pause must change nothing but the
// clock, so a paused component's wait stands still while paused and ends as late as the pause was
// long, while the pause panel's own waits go on.
class RealWait : public Component {
 public:
  int waitStartedAt = -1, waitEndedAt = -1;
  void Start() override { StartRoutine(Wait()); }
  Routine Wait() {
    waitStartedAt = static_cast<int>(Time::FrameCount());
    co_await RealSeconds{0.5};
    waitEndedAt = static_cast<int>(Time::FrameCount());
  }
  static void Reflect(TypeBuilder<RealWait>&) {}
};

TEST_F(PauseTest, ARealTimeWaitCountsOnlyUnpausedTicksUnlessItRunsWhilePaused) {
  Types::RegisterComponent<RealWait>("RealWait");
  struct Case {
    bool runsWhilePaused;
    int ticksLate;  // how much later than without the pause the wait ends
  };
  const int pause = Time::kTicksPerSecond / 4, wait = Time::kTicksPerSecond / 2;
  for (const Case c : {Case{false, pause}, Case{true, 0}}) {
    SCOPED_TRACE(c.runsWhilePaused ? "runs while paused" : "paused with the game");
    Object* o = w.world().CreateObject("waiting");
    o->runsWhilePaused = c.runsWhilePaused;
    auto* r = o->AddComponent<RealWait>();
    w.Step(1, Time::TickSeconds);
    ASSERT_GE(r->waitStartedAt, 0);
    w.Step(wait / 4, Time::TickSeconds);
    w.world().SetPaused(true);
    w.Step(pause, Time::TickSeconds);
    w.world().SetPaused(false);
    for (int i = 0; i < 2 * wait && r->waitEndedAt < 0; ++i) w.Step(1, Time::TickSeconds);
    EXPECT_EQ(r->waitEndedAt - r->waitStartedAt, wait + c.ticksLate);
  }
}

}  // namespace
