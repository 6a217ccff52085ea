// Throws through a turning ring whose fragments switch in the frames of the throws: at every
// frame rate, a throw is stopped exactly when it crossed a fragment in a frame where that fragment
// was solid, whether or not a physics step fell in that frame.
#include <gtest/gtest.h>

#include "ThrowTable.h"
#include "core/Log.h"

namespace {

using namespace throw_table;

// Closer than this to a solid fragment (or overlapping it by less) is too near to call: the
// sweeps' contact tolerance and the sampled judgement both lie well inside it.
constexpr float kTolerance = 0.03f;

class FrameRateSweepTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    engine::Log::SetEcho(false);
    RegisterTypes();
  }
};

TEST_P(FrameRateSweepTest, AThrowIsStoppedExactlyWhenItCrossedASolidFragment) {
  const int fps = GetParam();
  int passes = 0, ghosts = 0, hits = 0, close = 0;
  const std::vector<Throw> table = Table(120, 20261223);
  for (size_t i = 0; i < table.size(); ++i) {
    const Outcome o = Play(table[i], fps);
    hits += o.hit;
    if (std::fabs(o.closest) < kTolerance) {
      ++close;
      continue;
    }
    const bool crossedSolid = o.closest < 0;
    if (crossedSolid && !o.hit) ++passes;
    if (!crossedSolid && o.hit) ++ghosts;
    EXPECT_EQ(o.hit, crossedSolid) << "throw " << i << " at " << fps << " fps: closest approach " << o.closest
                                   << (table[i].switchesOff ? ", fragment switching off" : ", fragment switching on");
  }
  EXPECT_EQ(passes, 0);
  EXPECT_EQ(ghosts, 0);
  // The table is made to decide: most throws are clear hits or clear misses, of both kinds.
  EXPECT_GT(hits, 20);
  EXPECT_LT(hits, static_cast<int>(table.size()) - 20);
  EXPECT_LT(close, static_cast<int>(table.size()) / 4);
}

INSTANTIATE_TEST_SUITE_P(Fps, FrameRateSweepTest, ::testing::Values(20, 30, 60, 144, 240));

}  // namespace
