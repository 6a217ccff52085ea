// Stateless helpers gameplay leans on: the easing curves of the shield's rotation, distinct random
// picks for gaps and coin slots, and the mapping of a level within a chapter onto an array index.
#pragma once
#include <cstdint>
#include <vector>

#include "common/LerpType.h"

namespace Utils {

class Math {
 public:
  Math() = delete;

  // The eased value of t for the curve, in single precision, bit for bit as the formulas are
  // written. t is not clamped; values outside 0..1 extrapolate. Unknown curves return t.
  static float Interpolate(LerpType lerpType, float t);

  // count numbers with min <= n < max drawn from engine::Random, in the order they were accepted.
  // Each number gets count * 50 draws to find one not yet taken (and, with forceNotSequential, not
  // a neighbour on the ring 0..max-1 of one taken); when they run out the last draw is taken anyway
  // and one line goes to the log. count <= 0 returns an empty list without drawing.
  static std::vector<int32_t> GetUniqueRandomNumbers(int32_t count, int32_t min, int32_t max,
                                                     bool forceNotSequential);

  // The index in minDistributionValue..maxDistributionValue (exclusive) that value falls on when
  // minValue..maxValue is cut into equal stretches; maxValue maps onto the last index. No clamping.
  static int32_t Distribute(int32_t value, int32_t minValue, int32_t maxValue,
                            int32_t minDistributionValue, int32_t maxDistributionValue);

  // value + amount, held at the 32-bit limits instead of wrapping (gold and level never overflow).
  static int32_t AddSaturated(int32_t value, int32_t amount);
};

}  // namespace Utils
