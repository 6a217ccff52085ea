// The clock the reward chest counts by. The device's clock can be set to any time and its zone
// changes when the player travels, so the chest reads it once per run and then goes on by the
// time that really passed: by how far the device clock has gone forward since (its moves back are
// not counted), but never further than the system's monotonic clock has run (which counts a
// suspended device's sleep). Moving the clock or crossing time zones while the game runs thus changes
// nothing. Between runs the stored reward time names its zone (Utils::Date::ToStringWithZone), so
// a new zone moves it with the clock; and a reward time further off than one interval can only
// come from a clock that was ahead: the chest brings it back to one interval.
#pragma once
#include <cstdint>
#include <functional>

#include "record/DateTime.h"

namespace DataContainer {

class RewardClock {
 public:
  // The chest's local time now (in the zone the run began in).
  static DateTime Now();
  // The UTC offset, in minutes, of the zone the run began in: the zone of Now() and of the
  // profile's reward time while the game runs.
  static int ZoneOffsetMinutes();
  // The profile's reward time minus Now().
  static TimeSpan Remaining();
  // A reward time more than `intervalHours` away is brought to `intervalHours` from now; true
  // when it was (the profile is then to be saved).
  static bool LimitToOneInterval(int32_t intervalHours);
  // Seconds of a monotonic clock (default: the system's, counting sleep where it can).
  using Source = std::function<double()>;
  static void SetMonotonicSourceForTesting(Source source);
};

}  // namespace DataContainer
