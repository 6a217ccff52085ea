// The date text of the local store: "dd.MM.yyyy HH:mm", always 16 characters.
#pragma once
#include <string>
#include <string_view>

#include "record/DateTime.h"

namespace Utils {

class Date {
 public:
  // Day, month, four-digit year, hour 00..23 and minute; seconds and fractions are dropped.
  static std::string ToString(const DateTime& date);
  // Reads by fixed positions: year at 6..9, month at 3..4, day at 0..1, hour at 11..12, minute at
  // 14..15 (each a decimal integer, blanks around it and a sign allowed); seconds are 0 and the
  // other characters are not examined. Fails with std::invalid_argument when the text is shorter
  // than 16 characters, a piece is not a number, or the pieces are no valid date and time.
  static DateTime FromString(std::string_view date);

  // The date text followed by the UTC offset of the zone it is in, " +hh:mm" or " -hh:mm":
  // "05.03.2024 14:07 +01:00". Readers that know only the 16 characters read it as before.
  static std::string ToStringWithZone(const DateTime& date, int offsetMinutes);
  // Reads a date text and moves it into the zone `offsetMinutes` from UTC when it names its own
  // zone; a text without one is taken as it stands. Kept within the representable range. Fails as
  // FromString does, and when what follows the 16 characters is not a zone.
  static DateTime FromStringInZone(std::string_view date, int offsetMinutes);
};

}  // namespace Utils
