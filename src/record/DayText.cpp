// Day texts (see DayText.h), by the civil-calendar arithmetic of days since 1970-01-01.
#include "record/DayText.h"

#include <fmt/format.h>
#include <stddef.h>
#include <chrono>
#include <type_traits>

namespace record {
namespace {

// Does no bounds check: Parse has already made sure of ten characters. Signs and blanks are
// refused like other non-digits.
bool digits(std::string_view text, size_t from, size_t count, int& value) {
  value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<int64_t> DayText::Parse(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int year = 0, month = 0, day = 0;
  if (!digits(text, 0, 4, year) || !digits(text, 5, 2, month) || !digits(text, 8, 2, day)) return std::nullopt;
  // Only the lower end needs a test, since four digits cannot exceed 9999.
  if (year < 2000) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // Refuses dates that do not exist, such as 2023-02-29 or month 13.
  if (!date.ok()) return std::nullopt;
  // sys_days counts from 1970-01-01, so "2000-01-01" gives 10957, which Format turns back into the
  // same text.
  return std::chrono::sys_days{date}.time_since_epoch().count();
}

std::string DayText::Format(int64_t day) {
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
  return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                     static_cast<unsigned>(date.day()));
}

int64_t DayText::Today() {
  // The clock counts from 1970-01-01 UTC; floor yields the day already begun, so the number
  // changes at UTC midnight.
  return std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()).time_since_epoch().count();
}

}  // namespace record
