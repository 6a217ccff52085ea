// Easing curves, distinct random picks and level distribution (see Math.h).
//
// Interpolate must give the same bits on every platform, because the shield's turns are replayed
// from a seed. Each product and sum is rounded to float on its own: CMakeLists.txt compiles this
// file with -ffp-contract=off, so no compiler fuses a multiply and an add into one FMA (which
// arm64 and FMA-capable x86 builds would otherwise do, rounding once instead of twice).
#include "common/Math.h"

#include <algorithm>
#include <string>

#include "core/Log.h"
#include "core/Random.h"

namespace Utils {

float Math::Interpolate(LerpType lerpType, float t) {
  // Products are formed one factor at a time from the left; 2t is t + t.
  const float a = t - 1.0f;
  const float t2 = t + t;
  switch (lerpType) {
    case LerpType::Liner:
      return t;
    case LerpType::EaseInQuad:
      return t * t;
    case LerpType::EaseOutQuad:
      return (2.0f - t) * t;
    case LerpType::EaseInOutQuad:
      if (t < 0.5f) return t2 * t;
      return (4.0f - t2) * t - 1.0f;
    case LerpType::EaseInCubic:
      return t * t * t;
    case LerpType::EaseOutCubic:
      return a * a * a + 1.0f;
    case LerpType::EaseInOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      const float b = t2 + -2.0f;
      return a * b * b + 1.0f;
    }
    case LerpType::EaseInQuart:
      return t * t * t * t;
    case LerpType::EaseOutQuart:
      return 1.0f - a * a * a * a;
    case LerpType::EaseInOutQuart:
      if (t < 0.5f) return 8.0f * t * t * t * t;
      return 1.0f - 8.0f * a * a * a * a;
    case LerpType::EaseInQuint:
      return t * t * t * t * t;
    case LerpType::EaseOutQuint:
      return 1.0f + a * a * a * a * a;
    case LerpType::EaseInOutQuint:
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      return 1.0f + 16.0f * a * a * a * a * a;
  }
  return t;  // a number outside the enumeration behaves as Liner
}

std::vector<int32_t> Math::GetUniqueRandomNumbers(int32_t count, int32_t min, int32_t max,
                                                  bool forceNotSequential) {
  std::vector<int32_t> numbers;
  if (count <= 0) return numbers;
  numbers.reserve(static_cast<size_t>(count));
  const int64_t limit = int64_t{count} * 50;  // draws allowed for each number

  auto taken = [&](int64_t n) {
    return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
  };
  // Neighbours live on a ring of max positions: 0 and max - 1 touch.
  auto rejected = [&](int64_t n) {
    if (taken(n)) return true;
    if (!forceNotSequential || numbers.empty()) return false;
    const int64_t next = n == int64_t{max} - 1 ? 0 : n + 1;
    const int64_t previous = n == 0 ? int64_t{max} - 1 : n - 1;
    return taken(next) || taken(previous);
  };

  for (int32_t i = 0; i < count; ++i) {
    int32_t candidate = engine::Random::Range(min, max);
    for (int64_t tries = 1; rejected(candidate); ++tries) {
      if (tries == limit) {
        engine::Log::Write("Could not find unique numbers in " + std::to_string(limit) + " tries");
        break;  // the last candidate is kept all the same
      }
      candidate = engine::Random::Range(min, max);
    }
    numbers.push_back(candidate);
  }
  return numbers;
}

int32_t Math::Distribute(int32_t value, int32_t minValue, int32_t maxValue,
                         int32_t minDistributionValue, int32_t maxDistributionValue) {
  if (value == minValue) return minDistributionValue;
  if (value == maxValue) return maxDistributionValue - 1;
  const float stretch = static_cast<float>(int64_t{maxValue} - minValue) /
                        static_cast<float>(int64_t{maxDistributionValue} - minDistributionValue);
  const float steps = static_cast<float>(int64_t{value} - minValue) / stretch;
  return minDistributionValue + static_cast<int32_t>(steps);  // truncates toward zero
}



int32_t Math::AddSaturated(int32_t value, int32_t amount) {
  const int64_t sum = int64_t{value} + amount;
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace Utils
