// Date text by fixed character positions.
#include "record/Date.h"

#include <fmt/format.h>
#include <stddef.h>
#include <stdint.h>
#include <stdexcept>

namespace Utils {
namespace {
// Writes and reads date text by fixed character positions, optionally followed by a UTC offset.
// Reading goes through piece, which turns one slice into an integer, and FromStringInZone builds
// on FromString before shifting the result. Bad text is reported as std::invalid_argument quoting
// the whole text or the zone part.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// A decimal integer with optional blanks around it and an optional sign.
int piece(std::string_view text, size_t start, size_t length, const char* what) {
  // The start must lie within the text or substr throws std::out_of_range; callers check the
  // length first.
  std::string_view p = text.substr(start, length);
  while (!p.empty() && isBlank(p.front())) p.remove_prefix(1);
  while (!p.empty() && isBlank(p.back())) p.remove_suffix(1);
  bool negative = false;
  if (!p.empty() && (p.front() == '+' || p.front() == '-')) {
    negative = p.front() == '-';
    p.remove_prefix(1);
  }
  // Reached for blanks only or for a sign with no digits.
  if (p.empty()) throw std::invalid_argument(fmt::format("date text \"{}\": the {} is not a number", text, what));
  int v = 0;
  for (char c : p) {
    if (c < '0' || c > '9')
      throw std::invalid_argument(fmt::format("date text \"{}\": the {} is not a number", text, what));
    // Slices are at most four characters long, so this cannot overflow.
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
  // Turns the range error into the exception type the other failures use, so callers catch just
  // one.
  try {
    return DateTime(year, month, day, hour, minute, 0);
  } catch (const std::out_of_range&) {
    throw std::invalid_argument(fmt::format("date text \"{}\" is not a valid date and time", date));
  }
}

std::string Date::ToStringWithZone(const DateTime& date, int offsetMinutes) {
  // The sign is written separately, so the parts must be positive: -90 gives 1 and 30, written
  // -01:30.
  const int size = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  return fmt::format("{} {}{:02}:{:02}", ToString(date), offsetMinutes < 0 ? '-' : '+', size / 60, size % 60);
}

DateTime Date::FromStringInZone(std::string_view date, int offsetMinutes) {
  const DateTime local = FromString(date);
  if (date.size() == 16) return local;
  const std::string_view zone = date.substr(16);
  // The length is tested first, which keeps the indexing within the text.
  if (zone.size() != 7 || zone[0] != ' ' || (zone[1] != '+' && zone[1] != '-') || zone[4] != ':')
    throw std::invalid_argument(fmt::format("date text \"{}\": \"{}\" is not a zone like +01:00", date, zone));
  // The sign covers hours and minutes together: -01:30 is -90.
  const int stored =
      (zone[1] == '-' ? -1 : 1) * (piece(zone, 2, 2, "zone's hours") * 60 + piece(zone, 5, 2, "zone's minutes"));
  // A text of 14:07 +01:00 read for offset 120 moves by 120 - 60 minutes to 15:07. The 64-bit
  // factor keeps the product from overflowing an int.
  const int64_t ticks = local.Ticks() + int64_t{offsetMinutes - stored} * TimeSpan::TicksPerMinute;
  // Near either end of the calendar the shift could leave the valid range, so the ticks are
  // clamped.
  return DateTime::FromTicks(ticks < 0 ? 0 : ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks);
}

}  // namespace Utils
