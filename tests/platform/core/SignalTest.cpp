// Notifications and the shared random source.
#include <gtest/gtest.h>

#include "core/Random.h"
#include "core/Signal.h"

using namespace engine;

// Checks that a signal delivers to the subscribers it had when the delivery began, and that Random
// repeats its numbers after the same seed and keeps within its ranges.
TEST(SignalTest, SubscribersThatChangeTheListDuringADeliveryDoNotDisturbIt) {
  Signal<int> s;
  std::vector<std::string> calls;
  Signal<int>::Token self = 0;
  self = s.Subscribe([&](int v) {
    calls.push_back("a" + std::to_string(v));
    // The first handler leaves and adds another during s(1), which still reaches just a and b;
    // s(2) then reaches b and the newcomer.
    s.Unsubscribe(self);
    s.Subscribe([&](int v2) { calls.push_back("late" + std::to_string(v2)); });
  });
  s.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  s(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1"}));
  s(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "b2", "late2"}));
}

TEST(RandomTest, RangesAndReseeding) {
  Random::InitState(42);
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) first.push_back(Random::Range(0, 5));
  Random::InitState(42);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 5), first[i]);
  bool seen[5] = {};
  // Whole numbers exclude the upper bound, fractions may reach it. A thousand draws make it
  // practically certain that all five values appear.
  for (int i = 0; i < 1000; ++i) {
    const int v = Random::Range(0, 5);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 5);
    seen[v] = true;
    const float f = Random::Range(-0.5f, 0.5f);
    ASSERT_GE(f, -0.5f);
    ASSERT_LE(f, 0.5f);
  }
  for (bool b : seen) EXPECT_TRUE(b);
  // With equal bounds the result is that bound.
  EXPECT_EQ(Random::Range(7, 7), 7);
}
