// The easing curves of Utils::Math::Interpolate. The shield's configuration stores these numbers,
// so the values are part of the saved data and must never be renumbered.
#pragma once
#include <cstdint>

enum class LerpType : int32_t {
  Liner = 0,
  EaseInQuad = 1,
  EaseOutQuad = 2,
  EaseInOutQuad = 3,
  EaseInCubic = 4,
  EaseOutCubic = 5,
  EaseInOutCubic = 6,
  EaseInQuart = 7,
  EaseOutQuart = 8,
  EaseInOutQuart = 9,
  EaseInQuint = 10,
  EaseOutQuint = 11,
  EaseInOutQuint = 12,
};
