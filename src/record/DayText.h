// A UTC day written "YYYY-MM-DD": the key of a daily challenge, read and written alike by the game
// and the player service. Read strictly: four-digit year 2000..9999, two-digit month and day of a
// real date, nothing around them.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace record {

class DayText {
 public:
  // Days since 1970-01-01 of a day text; none when the text is not one.
  static std::optional<int64_t> Parse(std::string_view text);
  // The text of a day counted from 1970-01-01 (a day in the years 2000..9999).
  static std::string Format(int64_t day);
  // Today in UTC, by the system clock.
  static int64_t Today();
};

}  // namespace record
