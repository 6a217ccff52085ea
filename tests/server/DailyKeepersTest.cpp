// The daily board's in-memory keepers, on a clock the test moves: the submission limits' buckets
// and the kept board answers.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "server/BoardCache.h"
#include "server/TokenBuckets.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;

TEST(TokenBucketsTest, ABurstIsTakenThenTokensComeBackAtTheRate) {
  server::TokenBuckets buckets(6, 2);  // one every 10 s, two at once
  auto start = server::TokenBuckets::Clock::now();
  struct Step {
    std::chrono::milliseconds at;
    const char* key;
    std::optional<int> wait;
  };
  for (const Step& step :
       {Step{0ms, "ann", std::nullopt}, Step{0ms, "ann", std::nullopt}, Step{0ms, "ann", 10},
        Step{0ms, "bob", std::nullopt},  // a key of its own
        Step{4000ms, "ann", 6}, Step{10000ms, "ann", std::nullopt}, Step{10000ms, "ann", 10},
        // Long idle: the bucket holds no more than its burst.
        Step{3600000ms, "ann", std::nullopt}, Step{3600000ms, "ann", std::nullopt}, Step{3600000ms, "ann", 10}}) {
    SCOPED_TRACE(std::string(step.key) + " at " + std::to_string(step.at.count()) + " ms");
    EXPECT_EQ(buckets.Take(step.key, start + step.at), step.wait);
  }
}

TEST(TokenBucketsTest, ATokenReturnedCanBeTakenAgain) {
  server::TokenBuckets buckets(1, 1);
  auto now = server::TokenBuckets::Clock::now();
  EXPECT_EQ(buckets.Take("ann", now), std::nullopt);
  EXPECT_EQ(buckets.Take("ann", now), 60);
  buckets.Return("ann");
  EXPECT_EQ(buckets.Take("ann", now), std::nullopt);
}

TEST(BoardCacheTest, AnAnswerIsKeptForItsLifeAndForgottenByAWrite) {
  server::BoardCache cache(1000ms);
  auto now = server::BoardCache::Clock::now();
  cache.Keep(1, "day one", cache.Generation(), now);
  EXPECT_EQ(cache.Find(1, now + 999ms), "day one");
  EXPECT_EQ(cache.Find(1, now + 1000ms), std::nullopt);
  EXPECT_EQ(cache.Find(2, now), std::nullopt);
  cache.Forget(1);
  EXPECT_EQ(cache.Find(1, now), std::nullopt);
}

// A read that began before a write finishes after it: its answer may be the older board.
TEST(BoardCacheTest, AReadBegunBeforeAWriteDoesNotKeepItsAnswer) {
  server::BoardCache cache(1000ms);
  auto now = server::BoardCache::Clock::now();
  uint64_t began = cache.Generation();
  cache.Forget(1);
  cache.Keep(1, "before the write", began, now);
  EXPECT_EQ(cache.Find(1, now), std::nullopt);
  cache.Keep(1, "after the write", cache.Generation(), now);
  EXPECT_EQ(cache.Find(1, now), "after the write");
}

TEST(BoardCacheTest, ALifeOfZeroKeepsNothing) {
  server::BoardCache cache(0ms);
  auto now = server::BoardCache::Clock::now();
  cache.Keep(1, "day one", cache.Generation(), now);
  EXPECT_EQ(cache.Find(1, now), std::nullopt);
}

}  // namespace
}  // namespace servertest
