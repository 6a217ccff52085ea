// Calendar arithmetic through std::chrono's civil dates.
#include "record/DateTime.h"

#include <fmt/format.h>
#include <stddef.h>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace {
namespace chr = std::chrono;

// Day zero of the tick count: 1 January of year 1. The constructor subtracts it and civil() adds
// it back, so both must use the same day.
const chr::sys_days kEpoch = chr::sys_days(chr::year(1) / chr::January / 1);

// Whole days decide the date and the time of day falls away in the division. Ticks are never
// negative here, so truncation rounds down: 31 days' worth gives 0001-02-01.
chr::year_month_day civil(int64_t ticks) {
  return chr::year_month_day(kEpoch + chr::days(ticks / TimeSpan::TicksPerDay));
}

TimeSpan spanOf(double value, int64_t ticksPerUnit, const char* unit) {
  // Rounded, not truncated, so that a product landing just below a whole tick does not lose one.
  // 1.5 minutes gives 900,000,000 ticks.
  double ticks = std::round(value * static_cast<double>(ticksPerUnit));
  // NaN and infinity fail the first test. The bound lies just under 2^63 (about 9.223e18), since
  // casting a larger double to int64_t is undefined.
  if (!std::isfinite(ticks) || std::fabs(ticks) > 9.2e18)
    throw std::out_of_range(fmt::format("time span of {} {} is out of range", value, unit));
  return TimeSpan(static_cast<int64_t>(ticks));
}
}  // namespace

TimeSpan TimeSpan::FromHours(double hours) { return spanOf(hours, TicksPerHour, "hours"); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return spanOf(minutes, TicksPerMinute, "minutes"); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return spanOf(seconds, TicksPerSecond, "seconds"); }

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  chr::year_month_day ymd(chr::year(year), chr::month(static_cast<unsigned>(month)),
                          chr::day(static_cast<unsigned>(day)));
  // chrono::year reaches far beyond 1..9999, hence the explicit range. ymd.ok() refuses days the
  // month lacks, such as 2023-02-29.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || !ymd.ok() || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999)
    throw std::out_of_range(fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03} is not a valid date and time", year,
                                        month, day, hour, minute, second, millisecond));
  int64_t days = (chr::sys_days(ymd) - kEpoch).count();
  // The TicksPer constants are 64-bit, so each product is too. A millisecond is 10,000 ticks.
  _ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
           second * TimeSpan::TicksPerSecond + millisecond * int64_t{10'000};
}

DateTime DateTime::FromTicks(int64_t ticks) {
  if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range(fmt::format("{} ticks is not a date and time", ticks));
  DateTime d;
  d._ticks = ticks;
  return d;
}

int DateTime::Year() const { return static_cast<int>(civil(_ticks).year()); }
int DateTime::Month() const { return static_cast<int>(static_cast<unsigned>(civil(_ticks).month())); }
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(civil(_ticks).day())); }

// Since _ticks stays within 0..MaxTicks, neither bound can overflow. A span equal to a bound is
// allowed and gives the last or first moment.
DateTime DateTime::operator+(TimeSpan span) const {
  // Checked before adding, so that the sum cannot overflow.
  if (span.Ticks() > MaxTicks - _ticks || span.Ticks() < -_ticks)
    throw std::out_of_range("date and time arithmetic leaves the years 1 to 9999");
  return FromTicks(_ticks + span.Ticks());
}

std::string DateTime::ToIsoString() const {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", Year(), Month(), Day(), Hour(), Minute(), Second());
}

DateTime DateTime::ParseIso(std::string_view text) {
  std::string s;
  // Blanks go first, so pos below indexes s, while error messages quote the original text.
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += c;
  size_t pos = 0;
  auto fail = [&]() -> DateTime {
    throw std::invalid_argument("\"" + std::string(text) + "\" is not a date and time (yyyy-MM-ddTHH:mm:ss)");
  };
  // Reads one to maxDigits digits at pos. At most four are asked for, so v stays within 9999.
  auto number = [&](size_t maxDigits) {
    size_t start = pos;
    int v = 0;
    while (pos < s.size() && pos - start < maxDigits && s[pos] >= '0' && s[pos] <= '9') v = v * 10 + (s[pos++] - '0');
    if (pos == start) fail();
    return v;
  };
  auto expect = [&](char c) {
    if (pos >= s.size() || s[pos] != c) fail();
    ++pos;
  };
  auto accept = [&](char c) {
    if (pos < s.size() && s[pos] == c) return ++pos, true;
    return false;
  };
  int year = number(4);
  expect('-');
  int month = number(2);
  expect('-');
  int day = number(2);
  accept('T');
  int hour = number(2);
  expect(':');
  int minute = number(2);
  int second = 0;
  int64_t fractionTicks = 0;
  if (accept(':')) {
    second = number(2);
    if (accept('.')) {
      size_t start = pos;
      // The first fraction digit is worth a tenth of a second, 1,000,000 ticks: ".5" gives
      // 5,000,000. After seven digits scale is 0, so further digits are read but add nothing.
      int64_t scale = 1'000'000;
      while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        fractionTicks += (s[pos++] - '0') * scale;
        scale /= 10;
      }
      if (pos == start) fail();
    }
  }
  accept('Z');
  // Anything left over is refused, for example the offset in "2024-05-06T07:08+02:00".
  if (pos != s.size()) fail();
  try {
    // The fraction is at most 9,999,999 ticks, so even 9999-12-31T23:59:59 plus it ends exactly at
    // MaxTicks. Parts out of range throw in the constructor and are turned into the parse error.
    return DateTime(year, month, day, hour, minute, second) + TimeSpan(fractionTicks);
  } catch (const std::out_of_range&) {
    return fail();
  }
}
