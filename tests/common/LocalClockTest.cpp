// The local clock and its frozen value for tests.
#include "common/LocalClock.h"

#include <gtest/gtest.h>

#include "core/ProcessState.h"

namespace {

TEST(LocalClockTest, NowFollowsTheClockUnlessATestSetsIt) {
  const DateTime fixed(2030, 6, 15, 8, 30, 0);
  LocalClock::SetNowForTesting(fixed);
  EXPECT_EQ(LocalClock::Now(), fixed);
  engine::ProcessState::ResetAll();
  EXPECT_NE(LocalClock::Now(), fixed);
  EXPECT_GE(LocalClock::Now().Year(), 2024);
}

}  // namespace
