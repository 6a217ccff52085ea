// Utils::Math: the easing curves bit for bit, distinct random picks with their give-up rule and
// ring neighbours, and the mapping of a level onto an array index.
#include "common/Math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <set>

#include "core/Log.h"
#include "core/Random.h"

namespace {

struct Curve {
  LerpType type;
  float t;
  float expected;
};

class InterpolateTest : public ::testing::TestWithParam<Curve> {};

// Exact results at points where every step is exact, on both sides of the in-out switch.
TEST_P(InterpolateTest, GivesTheCurveValue) {
  const Curve c = GetParam();
  EXPECT_EQ(Utils::Math::Interpolate(c.type, c.t), c.expected)
      << "curve " << static_cast<int>(c.type) << " at " << c.t;
}

INSTANTIATE_TEST_SUITE_P(
    Points, InterpolateTest,
    ::testing::Values(Curve{LerpType::Liner, 0.3f, 0.3f},
                      Curve{LerpType::EaseInQuad, 0.25f, 0.0625f},
                      Curve{LerpType::EaseOutQuad, 0.25f, 0.4375f},
                      Curve{LerpType::EaseInOutQuad, 0.25f, 0.125f},
                      Curve{LerpType::EaseInOutQuad, 0.5f, 0.5f},  // second formula
                      Curve{LerpType::EaseInOutQuad, 0.75f, 0.875f},
                      Curve{LerpType::EaseInCubic, 0.5f, 0.125f},
                      Curve{LerpType::EaseOutCubic, 0.5f, 0.875f},
                      Curve{LerpType::EaseInOutCubic, 0.25f, 0.0625f},
                      Curve{LerpType::EaseInOutCubic, 0.75f, 0.9375f},
                      Curve{LerpType::EaseInQuart, 0.5f, 0.0625f},
                      Curve{LerpType::EaseOutQuart, 0.5f, 0.9375f},
                      Curve{LerpType::EaseInOutQuart, 0.25f, 0.03125f},
                      Curve{LerpType::EaseInOutQuart, 0.75f, 0.96875f},
                      Curve{LerpType::EaseInQuint, 0.5f, 0.03125f},
                      Curve{LerpType::EaseOutQuint, 0.5f, 0.96875f},
                      Curve{LerpType::EaseInOutQuint, 0.25f, 0.015625f},
                      Curve{LerpType::EaseInOutQuint, 0.75f, 0.984375f},
                      // t is not clamped: each branch extrapolates its own polynomial.
                      Curve{LerpType::EaseOutQuad, 1.1f, 0x1.fae148p-1f},  // about 0.99
                      Curve{LerpType::EaseInOutQuad, -0.5f, 0.5f},
                      Curve{LerpType::EaseInOutQuad, 1.5f, 0.5f},
                      // Numbers outside the enumeration behave as Liner.
                      Curve{static_cast<LerpType>(13), 0.3f, 0.3f},
                      Curve{static_cast<LerpType>(-1), 0.7f, 0.7f}));

// At these points a fused multiply-add (one rounding for the last product and the add) gives a
// different last bit; the expected bits round every step on its own.
TEST(InterpolateBits, EveryStepIsRoundedOnItsOwn) {
  const Curve cases[] = {
      {LerpType::EaseInOutQuad, 0.7f, 0x1.a3d708p-1f},
      {LerpType::EaseOutCubic, 0.1f, 0x1.15810cp-2f},
      {LerpType::EaseInOutCubic, 0.7f, 0x1.c8b438p-1f},
      {LerpType::EaseOutQuart, 0.3f, 0x1.85119cp-1f},
      {LerpType::EaseInOutQuart, 0.500106f, 0x1.00378cp-1f},
      {LerpType::EaseOutQuint, 0.3f, 0x1.a9f2bcp-1f},
      {LerpType::EaseInOutQuint, 0.500045f, 0x1.001d7cp-1f},
  };
  for (const Curve& c : cases)
    EXPECT_EQ(std::bit_cast<uint32_t>(Utils::Math::Interpolate(c.type, c.t)),
              std::bit_cast<uint32_t>(c.expected))
        << "curve " << static_cast<int>(c.type) << " at " << c.t;
}

TEST(InterpolateBits, EveryCurveMapsZeroToZeroAndOneToOne) {
  for (int type = 0; type <= 12; ++type) {
    EXPECT_EQ(Utils::Math::Interpolate(static_cast<LerpType>(type), 0.0f), 0.0f) << "curve " << type;
    EXPECT_EQ(Utils::Math::Interpolate(static_cast<LerpType>(type), 1.0f), 1.0f) << "curve " << type;
  }
}

class UniqueRandomNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetEcho(false);
    engine::Log::Clear();
  }
  void TearDown() override { engine::Log::SetEcho(true); }

  static std::set<int32_t> asSet(const std::vector<int32_t>& v) { return {v.begin(), v.end()}; }
};

TEST_F(UniqueRandomNumbersTest, CountOfZeroOrLessDrawsNothing) {
  engine::Random::InitState(7);
  for (int32_t count : {0, -3}) {
    EXPECT_TRUE(Utils::Math::GetUniqueRandomNumbers(count, 0, 8, true).empty());
    EXPECT_EQ(engine::Random::Draws(), 0u) << "count " << count;
  }
}

// 0 and 3 are neighbours on the ring of 4, so only the two alternating pairs are possible. Three
// picks always fit on a ring of 7, and none may touch another, 0 and 6 included.
TEST_F(UniqueRandomNumbersTest, NeighboursAreTakenOnARing) {
  const std::set<std::set<int32_t>> pairs{{0, 2}, {1, 3}};
  auto touch = [](int32_t a, int32_t b) { return (a + 1) % 7 == b || (b + 1) % 7 == a; };
  for (int32_t seed = 0; seed < 300; ++seed) {
    engine::Random::InitState(seed);
    auto two = Utils::Math::GetUniqueRandomNumbers(2, 0, 4, true);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(pairs.contains(asSet(two))) << "seed " << seed << ": " << two[0] << ", " << two[1];
    auto three = Utils::Math::GetUniqueRandomNumbers(3, 0, 7, true);
    ASSERT_EQ(asSet(three).size(), 3u) << "seed " << seed;
    for (size_t i = 0; i < 3; ++i)
      for (size_t j = i + 1; j < 3; ++j)
        EXPECT_FALSE(touch(three[i], three[j])) << "seed " << seed << ": " << three[i] << ", " << three[j];
  }
  EXPECT_TRUE(engine::Log::Lines().empty());
}

// Without forceNotSequential neighbours are fine: five of five is every number, in drawing order.
TEST_F(UniqueRandomNumbersTest, WithoutTheRingEveryNumberCanBeTaken) {
  bool sawUnsorted = false;
  for (int32_t seed = 0; seed < 100; ++seed) {
    engine::Random::InitState(seed);
    auto numbers = Utils::Math::GetUniqueRandomNumbers(5, 0, 5, false);
    EXPECT_EQ(asSet(numbers), (std::set<int32_t>{0, 1, 2, 3, 4})) << "seed " << seed;
    EXPECT_EQ(numbers.size(), 5u);
    sawUnsorted = sawUnsorted || !std::is_sorted(numbers.begin(), numbers.end());
  }
  EXPECT_TRUE(sawUnsorted) << "the list keeps the order of acceptance";
  EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(UniqueRandomNumbersTest, GivesUpAfterTheLimitAndKeepsTheLastDraw) {
  for (int32_t seed = 0; seed < 50; ++seed) {
    engine::Random::InitState(seed);
    engine::Log::Clear();
    auto numbers = Utils::Math::GetUniqueRandomNumbers(3, 0, 2, false);
    ASSERT_EQ(numbers.size(), 3u);
    EXPECT_EQ((std::set<int32_t>{numbers[0], numbers[1]}), (std::set<int32_t>{0, 1}));
    EXPECT_TRUE(numbers[2] == 0 || numbers[2] == 1);
    EXPECT_EQ(engine::Log::Lines(), std::vector<std::string>{"Could not find unique numbers in 150 tries"});
  }
}

// The limit of count * 50 draws holds for each number, not for the whole call.
TEST_F(UniqueRandomNumbersTest, EachNumberGetsItsOwnDraws) {
  engine::Random::InitState(1);
  EXPECT_EQ(Utils::Math::GetUniqueRandomNumbers(2, 0, 1, false), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(engine::Random::Draws(), 1u + 100u);

  engine::Random::InitState(1);
  engine::Log::Clear();
  EXPECT_EQ(Utils::Math::GetUniqueRandomNumbers(3, 0, 1, true), (std::vector<int32_t>{0, 0, 0}));
  EXPECT_EQ(engine::Random::Draws(), 1u + 150u + 150u);
  EXPECT_EQ(engine::Log::Lines(), std::vector<std::string>(2, "Could not find unique numbers in 150 tries"));
}

struct Distribution {
  int32_t minValue, maxValue, minIndex, maxIndex;
  std::vector<int32_t> expected;  // for value = minValue, minValue + 1, ...
};

TEST(Distribute, CutsTheRangeIntoEqualStretches) {
  const Distribution tables[] = {
      {0, 10, 0, 3, {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2}},
      {0, 5, 0, 5, {0, 1, 2, 3, 4, 4}},
      {0, 4, 0, 3, {0, 0, 1, 2, 2}},
      {10, 20, 2, 5, {2, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4}},  // both ranges offset
  };
  for (const Distribution& d : tables) {
    std::vector<int32_t> got;
    for (int32_t v = d.minValue; v <= d.maxValue; ++v)
      got.push_back(Utils::Math::Distribute(v, d.minValue, d.maxValue, d.minIndex, d.maxIndex));
    EXPECT_EQ(got, d.expected) << d.minValue << ".." << d.maxValue << " onto " << d.minIndex << ".."
                               << d.maxIndex;
  }
}

// No clamping, and the quotient is truncated toward zero, not floored.
TEST(Distribute, ValuesOutsideTheRangeAreNotClamped) {
  EXPECT_EQ(Utils::Math::Distribute(20, 0, 10, 0, 3), 6);
  EXPECT_EQ(Utils::Math::Distribute(-1, 0, 10, 0, 3), 0);
  EXPECT_EQ(Utils::Math::Distribute(-4, 0, 10, 0, 3), -1);
}

}  // namespace

TEST(AddSaturated, StopsAtThe32BitLimitsInsteadOfWrapping) {
  struct Case {
    int32_t value, amount, sum;
  };
  for (const Case& c : {Case{2147483000, 1001, 2147483647}, Case{2147483647, 2, 2147483647}, Case{2147483646, 1, 2147483647},
                        Case{-2147483647, -5, -2147483647 - 1}, Case{-5, 3, -2}, Case{100, -300, -200}})
    EXPECT_EQ(Utils::Math::AddSaturated(c.value, c.amount), c.sum) << c.value << " + " << c.amount;
}
