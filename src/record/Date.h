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
};

}  // namespace Utils
