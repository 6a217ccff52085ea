// Local wall-clock date and time without a time zone, in ticks of 100 ns from 1 January of year 1,
// 00:00:00 (the earliest value) to the end of year 9999, Gregorian calendar; and TimeSpan, the
// signed difference of two of them. The local clock is LocalClock (common/LocalClock.h).
#pragma once
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

class TimeSpan {
 public:
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : _ticks(ticks) {}
  static TimeSpan FromHours(double hours);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromSeconds(double seconds);

  constexpr int64_t Ticks() const { return _ticks; }
  // The parts of the span, each truncated toward zero and carrying the span's sign:
  // Hours() is 0..23 (whole days are in Days()), Minutes() and Seconds() 0..59.
  int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
  int Hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
  int Minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
  int Seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
  // The whole span in the unit, with fractions.
  double TotalHours() const { return static_cast<double>(_ticks) / TicksPerHour; }
  double TotalSeconds() const { return static_cast<double>(_ticks) / TicksPerSecond; }

  constexpr TimeSpan operator-() const { return TimeSpan(-_ticks); }
  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(_ticks + o._ticks); }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(_ticks - o._ticks); }
  constexpr auto operator<=>(const TimeSpan&) const = default;

 private:
  int64_t _ticks = 0;
};

class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  // The earliest value, 0001-01-01 00:00:00.
  constexpr DateTime() = default;
  // Fails with std::out_of_range when the parts do not form a valid date and time
  // (year 1..9999, month 1..12, a day of that month, hour 0..23, minute and second 0..59,
  // millisecond 0..999).
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
  // Fails with std::out_of_range outside 0..MaxTicks.
  static DateTime FromTicks(int64_t ticks);
  static constexpr DateTime MinValue() { return DateTime(); }
  static DateTime MaxValue() { return FromTicks(MaxTicks); }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(_ticks / 10'000 % 1000); }
  constexpr int64_t Ticks() const { return _ticks; }

  // Arithmetic fails with std::out_of_range when the result leaves the representable range.
  DateTime AddHours(double hours) const { return *this + TimeSpan::FromHours(hours); }
  DateTime AddMinutes(double minutes) const { return *this + TimeSpan::FromMinutes(minutes); }
  DateTime AddSeconds(double seconds) const { return *this + TimeSpan::FromSeconds(seconds); }
  DateTime operator+(TimeSpan span) const;
  DateTime operator-(TimeSpan span) const { return *this + -span; }
  TimeSpan operator-(DateTime other) const { return TimeSpan(_ticks - other._ticks); }
  constexpr auto operator<=>(const DateTime&) const = default;

  // "yyyy-MM-ddTHH:mm:ss" (fractions of a second dropped).
  std::string ToIsoString() const;
  // Reads "yyyy-MM-ddTHH:mm[:ss[.fffffff]]" leniently: blanks anywhere are ignored, the 'T' may be
  // a blank or missing, numbers may have fewer digits, and a trailing 'Z' is ignored. So
  // "0001 - 01 - 01T00: 00:00" is the earliest value. Fails with std::invalid_argument naming the text.
  static DateTime ParseIso(std::string_view text);

 private:
  int64_t _ticks = 0;
};
