// Timed routines: every wait kind, the immediate first step, stopping, and exceptions.
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/Reflection.h"
#include "core/Testing.h"
#include "core/Time.h"

using namespace engine;

namespace {
// Runs coroutine routines in a test world and checks the frame in which each wait lets them go on.
// Host supplies StartRoutine and a trace whose entries pair a word with the frame count, so one
// comparison covers both order and timing. The fixture has already stepped to frame 1 when a test
// body begins, so a first step is marked "@1" and the next Step call is frame 2. Routines are
// resumed only by stepping the world.
class Host : public Component {
 public:
  std::vector<std::string> trace;
  void Mark(const std::string& s) { trace.push_back(s + "@" + std::to_string(Time::FrameCount())); }
  static void Reflect(TypeBuilder<Host>&) {}
};

class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    Types::RegisterComponent<Host>("Host");
    host = w.world().CreateObject("host")->AddComponent<Host>();
    w.Step();  // frame 1
  }
  engine::testing::TestWorld w;
  Host* host = nullptr;
};

Routine Steps(Host* h) {
  h->Mark("first");
  co_await NextFrame{};
  h->Mark("next");
  co_await EndOfFrame{};
  h->Mark("end");
  co_await Seconds{0.1};
  h->Mark("seconds");
  co_await RealSeconds{0.05};
  h->Mark("real");
}

TEST_F(RoutineTest, FirstStepRunsAtOnceAndEachWaitResumesWhenDue) {
  // Steps runs up to its first co_await inside this call, so "first" is in the trace before the
  // world steps again.
  host->StartRoutine(Steps(host));
  EXPECT_EQ(host->trace, (std::vector<std::string>{"first@1"}));
  w.Step();  // frame 2: next frame, then end of frame
  EXPECT_EQ(host->trace, (std::vector<std::string>{"first@1", "next@2", "end@2"}));
  // The wait began in frame 2, so five steps of 0.02 s (frames 3 to 7) add up to exactly 0.1 s.
  w.Step(5, 0.02f);  // 0.1 s after frame 2 -> frame 7
  EXPECT_EQ(host->trace.back(), "seconds@7");
  // Two steps give 0.04 s, still short of 0.05; the third gives 0.06, so the routine resumes in
  // frame 10.
  w.Step(3, 0.02f);  // 0.05 s more of the unscaled clock -> frame 10
  EXPECT_EQ(host->trace.back(), "real@10");
}

TEST_F(RoutineTest, EndOfFrameInsideTheFrameResumesTheSameFrame) {
  struct Starter : Component {
    Host* h;
    void Update() override {
      if (Time::FrameCount() != 2) return;
      // The lambda captures nothing and takes h as a parameter: parameters are copied into the
      // coroutine's frame, while captures would die with the temporary closure at the first
      // suspension.
      h->StartRoutine([](Host* h) -> Routine {
        co_await EndOfFrame{};
        h->Mark("eof");
        co_await EndOfFrame{};
        h->Mark("eof2");
      }(h));
    }
  };
  auto* s = host->GetObject().AddComponent<Starter>();
  s->h = host;
  w.Step(2);
  // A second EndOfFrame awaited during the end of frame 2 waits for frame 3 instead of resuming
  // again in the same frame.
  EXPECT_EQ(host->trace, (std::vector<std::string>{"eof@2", "eof2@3"}));
}

TEST_F(RoutineTest, UntilIsTestedOncePerFrame) {
  int tests = 0;
  bool open = false;
  host->StartRoutine([](Host* h, int* tests, bool* open) -> Routine {
    co_await Until{[=] {
      ++*tests;
      return *open;
    }};
    h->Mark("open");
  }(host, &tests, &open));
  // Starting the routine only registers the wait; the condition is first tested in frame 2.
  EXPECT_EQ(tests, 0);
  w.Step(3);
  EXPECT_EQ(tests, 3);
  open = true;
  w.Step();
  EXPECT_EQ(host->trace, (std::vector<std::string>{"open@5"}));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItAtOnceAndResumesWhenItEnds) {
  auto child = [](Host* h) -> Routine {
    h->Mark("child");
    co_await NextFrame{};
    h->Mark("child done");
  };
  // The body reads the captured child through the closure, so parent must stay a named local that
  // outlives the routine.
  auto parent = [child](Host* h) -> Routine {
    h->Mark("parent");
    co_await child(h);
    h->Mark("parent done");
    co_await [](Host* h) -> Routine {  // a child that ends in its first step
      h->Mark("quick");
      co_return;
    }(h);
    h->Mark("after quick");
  };
  host->StartRoutine(parent(host));
  EXPECT_EQ(host->trace, (std::vector<std::string>{"parent@1", "child@1"}));
  w.Step();
  EXPECT_EQ(host->trace, (std::vector<std::string>{"parent@1", "child@1", "child done@2", "parent done@2", "quick@2",
                                                   "after quick@2"}));
}

TEST_F(RoutineTest, StopAllRoutinesEndsThemAndARoutineStoppingItselfEndsAtItsNextWait) {
  host->StartRoutine([](Host* h) -> Routine {
    for (;;) {
      h->Mark("tick");
      co_await NextFrame{};
    }
  }(host));
  host->StartRoutine([](Host* h) -> Routine {
    co_await NextFrame{};
    h->StopAllRoutines();
    h->Mark("after stop");  // runs on: it ends at its next wait
    co_await NextFrame{};
    h->Mark("never");
  }(host));
  w.Step(3);
  // The ticking routine was started first and so resumes first in frame 2, then the second one
  // stops both.
  EXPECT_EQ(host->trace, (std::vector<std::string>{"tick@1", "tick@2", "after stop@2"}));
  EXPECT_EQ(w.world().Routines().Running(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheObjectStopsItsRoutines) {
  host->StartRoutine([](Host* h) -> Routine {
    for (;;) {
      co_await Seconds{0.01};
      h->Mark("tick");
    }
  }(host));
  w.Step();
  host->GetObject().SetActive(false);
  host->GetObject().SetActive(true);
  w.Step(3);
  // Activating the object again does not bring the routine back.
  EXPECT_EQ(host->trace, (std::vector<std::string>{"tick@2"}));
}

TEST_F(RoutineTest, DestroyingTheObjectFromInsideItsRoutineIsSafe) {
  host->StartRoutine([](Host* h) -> Routine {
    h->GetWorld()->Destroy(&h->GetObject());
    co_await NextFrame{};  // frame 2: the object still counts as present until its end
    co_await NextFrame{};
    // Reports directly instead of through Mark, since h would point to a destroyed component here.
    ADD_FAILURE() << "resumed after its object was destroyed";
  }(host));
  w.Step(3);
  EXPECT_EQ(w.world().Find("host"), nullptr);
}

TEST_F(RoutineTest, AnExceptionEndsThatRoutineOnly) {
  host->StartRoutine([](Host* h) -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
  }(host));
  host->StartRoutine([](Host* h) -> Routine {
    co_await NextFrame{};
    co_await NextFrame{};
    h->Mark("other");
  }(host));
  w.Step(3);
  // The throw happens in frame 2, and the other routine still gets its resume in frame 3.
  EXPECT_EQ(host->trace, (std::vector<std::string>{"other@3"}));
  ASSERT_EQ(Log::Lines().size(), 1u);
  EXPECT_NE(Log::Lines()[0].find("routine failed"), std::string::npos);
}

}  // namespace
