// The date-time, time span and GUID types the profile is made of.
#include "record/DateTime.h"

#include <gtest/gtest.h>

#include <set>

#include "record/Guid.h"

namespace {

// Tick 0 is the start of year 1, so a default-constructed value equals MinValue. ToIsoString
// leaves the fraction out, which is why the 999 milliseconds of the maximum are checked
// separately.
TEST(DateTimeTest, EarliestValueIsYearOneAtMidnight) {
  DateTime d;
  EXPECT_EQ(d.Ticks(), 0);
  EXPECT_EQ(d, DateTime::MinValue());
  EXPECT_EQ(d, DateTime(1, 1, 1, 0, 0, 0));
  EXPECT_EQ(d.ToIsoString(), "0001-01-01T00:00:00");
  DateTime max = DateTime::MaxValue();
  EXPECT_EQ(max.ToIsoString(), "9999-12-31T23:59:59");
  EXPECT_EQ(max.Millisecond(), 999);
}

TEST(DateTimeTest, PartsRoundTripThroughTicks) {
  // The dates sit where the leap year rule matters: 1600 is a leap year as it divides by 400,
  // while 2100 is not, so its 1 March follows 28 February.
  for (auto [y, mo, d, h, mi, s, ms] : std::vector<std::array<int, 7>>{{1, 1, 1, 0, 0, 0, 0},
                                                                       {1600, 2, 29, 12, 0, 0, 1},
                                                                       {1970, 1, 1, 0, 0, 0, 0},
                                                                       {2024, 2, 29, 23, 59, 59, 999},
                                                                       {2100, 3, 1, 14, 7, 45, 500},
                                                                       {9999, 12, 31, 23, 59, 59, 999}}) {
    DateTime t(y, mo, d, h, mi, s, ms);
    const std::array<int, 7> parts{t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second(), t.Millisecond()};
    const std::array<int, 7> expected{y, mo, d, h, mi, s, ms};
    EXPECT_EQ(parts, expected);
    EXPECT_EQ(DateTime::FromTicks(t.Ticks()), t);
  }
}

// Days are checked against the month and the year: 29 February fails in 2023 and also in 1900, a
// century not divisible by 400. Hour 24 is refused too, not read as midnight of the next day.
TEST(DateTimeTest, InvalidPartsFail) {
  for (auto [y, mo, d, h, mi, s] : std::vector<std::array<int, 6>>{{0, 1, 1, 0, 0, 0},
                                                                   {10000, 1, 1, 0, 0, 0},
                                                                   {2023, 13, 1, 0, 0, 0},
                                                                   {2023, 2, 29, 0, 0, 0},
                                                                   {2023, 2, 30, 0, 0, 0},
                                                                   {1900, 2, 29, 0, 0, 0},
                                                                   {2023, 4, 31, 0, 0, 0},
                                                                   {2023, 1, 1, 24, 0, 0},
                                                                   {2023, 1, 1, 0, 60, 0},
                                                                   {2023, 1, 0, 0, 0, 0}})
    EXPECT_THROW(DateTime(y, mo, d, h, mi, s), std::out_of_range)
        << y << "-" << mo << "-" << d << " " << h << ":" << mi;
  // Ticks run from 0 to MaxTicks inclusive; these are the nearest values outside.
  EXPECT_THROW(DateTime::FromTicks(-1), std::out_of_range);
  EXPECT_THROW(DateTime::FromTicks(DateTime::MaxTicks + 1), std::out_of_range);
}

// Amounts may be negative or fractional: half an hour before 1 March 2024 is 23:30 on 29 February.
// A result outside years 1 to 9999 throws and is not clamped.
TEST(DateTimeTest, ArithmeticCrossesDaysYearsAndLeapDays) {
  EXPECT_EQ(DateTime(2023, 12, 31, 22, 30).AddHours(4), DateTime(2024, 1, 1, 2, 30));
  EXPECT_EQ(DateTime(2024, 2, 28, 23, 0).AddHours(24), DateTime(2024, 2, 29, 23, 0));
  EXPECT_EQ(DateTime(2024, 3, 1).AddHours(-0.5), DateTime(2024, 2, 29, 23, 30));
  EXPECT_EQ(DateTime(2024, 1, 1).AddSeconds(0.25), DateTime(2024, 1, 1, 0, 0, 0, 250));
  EXPECT_EQ(DateTime(2024, 1, 1).AddMinutes(90), DateTime(2024, 1, 1, 1, 30));
  EXPECT_THROW(DateTime::MaxValue().AddHours(1), std::out_of_range);
  EXPECT_THROW(DateTime().AddSeconds(-1), std::out_of_range);
  // 1e300 hours fits no 64-bit tick count, and converting such a double to an integer is undefined
  // in C++, so the range has to be checked before the conversion.
  EXPECT_THROW(DateTime().AddHours(1e300), std::out_of_range);
}

// The reward countdown shows the hours within the day, and cuts fractions of a second off.
TEST(DateTimeTest, SpanPartsAndTotals) {
  // The parts are what remains after the larger units are taken out, while totalSeconds is the
  // whole span with its fraction: 90000 seconds are 1 day and 1 hour.
  struct Case {
    TimeSpan span;
    int days, hours, minutes, seconds;
    double totalSeconds;
  };
  const DateTime base(2024, 5, 1, 10, 0, 0);
  // Parts are cut towards zero and carry the sign of the span. The second case is 10800 + 3540 +
  // 59.7 = 14399.7 seconds and shows 59 seconds, not 60; the last is -61 seconds and gives -1
  // minute and -1 second.
  for (const Case& c : {
           Case{DateTime(2024, 5, 2, 11, 0, 0) - base, 1, 1, 0, 0, 90000},
           Case{base.AddSeconds(3 * 3600 + 59 * 60 + 59.7) - base, 0, 3, 59, 59, 14399.7},
           Case{base.AddSeconds(0.4) - base, 0, 0, 0, 0, 0.4},
           Case{base - base.AddSeconds(61), 0, 0, -1, -1, -61},
       }) {
    EXPECT_EQ(c.span.Days(), c.days);
    EXPECT_EQ(c.span.Hours(), c.hours);
    EXPECT_EQ(c.span.Minutes(), c.minutes);
    EXPECT_EQ(c.span.Seconds(), c.seconds);
    // The total is a double, so it is compared with a tolerance.
    EXPECT_NEAR(c.span.TotalSeconds(), c.totalSeconds, 1e-6);
  }
  EXPECT_DOUBLE_EQ(TimeSpan::FromHours(4).TotalHours(), 4.0);
}

// Blanks around the separators, a space for the T, single digits, missing seconds and a closing Z
// are accepted. Seven fraction digits are kept in full: a tick is 100 nanoseconds, so .1234567 is
// 1234567 ticks.
TEST(DateTimeTest, IsoTextReadsLeniently) {
  struct Case {
    const char* text;
    DateTime expected;
  };
  for (const Case& c :
       {Case{"0001 - 01 - 01T00: 00:00", DateTime()}, Case{"2024-03-05T14:07:45", DateTime(2024, 3, 5, 14, 7, 45)},
        Case{"2024-03-05 14:07", DateTime(2024, 3, 5, 14, 7)},
        Case{"2024-3-5T4:07:05.25Z", DateTime(2024, 3, 5, 4, 7, 5, 250)},
        Case{"2024-03-05T14:07:45.1234567", DateTime(2024, 3, 5, 14, 7, 45) + TimeSpan(1234567)}}) {
    EXPECT_EQ(DateTime::ParseIso(c.text), c.expected) << c.text;
    // The round trip compares texts, not values, because ToIsoString drops the fraction and the
    // last two cases would not come back equal.
    EXPECT_EQ(DateTime::ParseIso(c.expected.ToIsoString()).ToIsoString(), c.expected.ToIsoString());
  }
  // Leniency ends at the meaning: a date needs a time, the parts must form a real date and time,
  // and an offset such as +02:00 is refused, not ignored, as dropping it would shift the moment.
  for (const char* bad : {"", "2024-03-05", "2024-13-01T00:00:00", "2024-02-30T00:00:00", "2024-03-05T24:00:00",
                          "05.03.2024 14:07", "2024-03-05T14:07:45+02:00", "2024-03-05T14:07:45junk"}) {
    try {
      DateTime::ParseIso(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const std::invalid_argument& e) {
      // The message must quote the refused text. For the empty text this holds trivially, so that
      // case only checks the exception type.
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
  }
}

TEST(GuidTest, TextFormAndParsing) {
  EXPECT_EQ(Guid().ToString(), "00000000-0000-0000-0000-000000000000");
  EXPECT_TRUE(Guid::Empty().IsEmpty());
  const std::string text = "0a1b2c3d-4e5f-6789-abcd-ef0123456789";
  // Upper case, braces and missing hyphens are accepted on input, but ToString writes one form:
  // lower case with hyphens.
  for (const std::string& form : {text, std::string("0A1B2C3D-4E5F-6789-ABCD-EF0123456789"), "{" + text + "}",
                                  std::string("0a1b2c3d4e5f6789abcdef0123456789")})
    EXPECT_EQ(Guid::Parse(form).ToString(), text) << form;
  // One digit short, one too many, a wrong separator, a letter that is no hex digit, and an
  // opening brace without its closing one.
  for (const char* bad : {"", "0a1b2c3d-4e5f-6789-abcd-ef012345678", "0a1b2c3d-4e5f-6789-abcd-ef01234567890",
                          "0a1b2c3d_4e5f-6789-abcd-ef0123456789", "0a1b2c3d-4e5f-6789-abcd-ef012345678g",
                          "{0a1b2c3d-4e5f-6789-abcd-ef0123456789"})
    EXPECT_THROW(Guid::Parse(bad), std::invalid_argument) << bad;
}

TEST(GuidTest, NewGuidsAreRandomVersionFour) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    Guid g = Guid::NewGuid();
    std::string s = g.ToString();
    EXPECT_FALSE(g.IsEmpty());
    EXPECT_EQ(s.size(), 36u);
    // Character 14 opens the third group and holds the version. Character 19 opens the fourth; its
    // two top bits are fixed to 10, which leaves 8, 9, a or b.
    EXPECT_EQ(s[14], '4');
    EXPECT_NE(std::string("89ab").find(s[19]), std::string::npos);
    EXPECT_EQ(Guid::Parse(s), g);
    seen.insert(s);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
