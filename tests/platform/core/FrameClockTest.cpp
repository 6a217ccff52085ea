// Frame durations: fixed for repeatable runs, measured and capped for real ones.
#include <gtest/gtest.h>

#include "core/FrameClock.h"

using namespace engine;

TEST(FrameClockTest, AFixedClockIgnoresHowLongFramesReallyTake) {
  FrameClock clock = FrameClock::Fixed(1.0f / 60);
  EXPECT_FALSE(clock.IsReal());
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(clock.NextFrame(), 1.0f / 60);
}

TEST(FrameClockTest, ARealClockGivesTheMeasuredTimeCappedAtATwentiethOfASecond) {
  double now = 100.0;
  FrameClock clock = FrameClock::Real(1.0f / 60, [&] { return now; });
  ASSERT_TRUE(clock.IsReal());
  // The first frame has nothing to measure from; then each frame is what the source moved.
  struct Step {
    double advance;
    float expected;
  };
  const Step steps[] = {
      {0.0, 1.0f / 60},    // first frame
      {1.0 / 63, 1.0f / 63},  // a fast display
      {1.0 / 25, 1.0f / 25},  // a slow device
      {0.05, 0.05f},       // exactly the cap
      {2.5, 0.05f},        // a stall: capped, not a jump
      {0.0, 0.0f},         // two frames at the same instant
      {-1.0, 0.0f},        // a source that went back reads as no time
  };
  for (const Step& s : steps) {
    now += s.advance;
    EXPECT_NEAR(clock.NextFrame(), s.expected, 1e-6) << "after advancing " << s.advance << " s";
  }
}
