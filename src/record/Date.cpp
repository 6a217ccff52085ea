// Date text by fixed character positions.
#include "record/Date.h"

#include <fmt/format.h>
#include <stddef.h>
#include <stdexcept>

namespace Utils {
namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal integer with optional blanks around it and an optional sign.
int piece(std::string_view text, size_t start, size_t length, const char* what) {
  std::string_view p = text.substr(start, length);
  while (!p.empty() && isBlank(p.front())) p.remove_prefix(1);
  while (!p.empty() && isBlank(p.back())) p.remove_suffix(1);
  bool negative = false;
  if (!p.empty() && (p.front() == '+' || p.front() == '-')) {
    negative = p.front() == '-';
    p.remove_prefix(1);
  }
  if (p.empty()) throw std::invalid_argument(fmt::format("date text \"{}\": the {} is not a number", text, what));
  int v = 0;
  for (char c : p) {
    if (c < '0' || c > '9')
      throw std::invalid_argument(fmt::format("date text \"{}\": the {} is not a number", text, what));
    v = v * 10 + (c - '0');
  }
  return negative ? -v : v;
}
}  // namespace

std::string Date::ToString(const DateTime& date) {
  return fmt::format("{:02}.{:02}.{:04} {:02}:{:02}", date.Day(), date.Month(), date.Year(), date.Hour(),
                     date.Minute());
}

DateTime Date::FromString(std::string_view date) {
  if (date.size() < 16)
    throw std::invalid_argument(fmt::format("date text \"{}\" is shorter than 16 characters (dd.MM.yyyy HH:mm)", date));
  int year = piece(date, 6, 4, "year");
  int month = piece(date, 3, 2, "month");
  int day = piece(date, 0, 2, "day");
  int hour = piece(date, 11, 2, "hour");
  int minute = piece(date, 14, 2, "minute");
  try {
    return DateTime(year, month, day, hour, minute, 0);
  } catch (const std::out_of_range&) {
    throw std::invalid_argument(fmt::format("date text \"{}\" is not a valid date and time", date));
  }
}

}  // namespace Utils
