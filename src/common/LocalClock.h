// The device's local wall-clock time, which a test can freeze. Process-wide: ProcessState puts
// the clock back to running.
#pragma once
#include <optional>

#include "record/DateTime.h"

class LocalClock {
 public:
  // The current local date and time, or the value a test has set.
  static DateTime Now();
  // Freezes Now() at a value (no value: back to the clock).
  static void SetNowForTesting(std::optional<DateTime> now);
};
