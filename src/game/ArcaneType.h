// The kind of a weapon's extra damage, shown on its card.
#pragma once
#include <cstdint>

enum class ArcaneType : int32_t {
  None = 0,
  Fire = 1,
  Frost = 2,
  Ligtning = 3,
  Poison = 4,
};
