// Utils::Date: the 16-character date text of the local store.
#include "record/Date.h"

#include <gtest/gtest.h>

namespace {

// The year is padded to four digits, so 987 gives "0987" and the fields stay where FromString
// looks for them. Seconds and milliseconds are cut, not rounded: rounding up 23:59:59.999 on the
// last day would leave the range.
TEST(DateTest, ToStringWritesSixteenCharactersAndDropsSeconds) {
  struct Case {
    DateTime date;
    const char* text;
  };
  for (const Case& c :
       {Case{DateTime(), "01.01.0001 00:00"}, Case{DateTime(2024, 2, 29, 14, 7, 45, 900), "29.02.2024 14:07"},
        Case{DateTime(987, 11, 3, 9, 5), "03.11.0987 09:05"}, Case{DateTime::MaxValue(), "31.12.9999 23:59"}})
    EXPECT_EQ(Utils::Date::ToString(c.date), c.text);
}

// Day, month, year, hour and minute are taken from positions 0, 3, 6, 11 and 14. In " 9.+2. 202
// 4: 7" these hold " 9", "+2", " 202", " 4" and " 7", so the result is 9 February 202 at 04:07.
TEST(DateTest, FromStringReadsFixedPositions) {
  struct Case {
    const char* text;
    DateTime expected;
  };
  for (const Case& c : {Case{"01.01.0001 00:00", DateTime()}, Case{"29.02.2024 14:07", DateTime(2024, 2, 29, 14, 7)},
                        Case{"29/02-2024T14h07", DateTime(2024, 2, 29, 14, 7)},  // separators not examined
                        Case{"29.02.2024 14:07:45 and more", DateTime(2024, 2, 29, 14, 7)},
                        Case{" 9.+2. 202  4: 7", DateTime(202, 2, 9, 4, 7)},  // blanks and signs
                        Case{"09.02.+202 04:07", DateTime(202, 2, 9, 4, 7)}})
    EXPECT_EQ(Utils::Date::FromString(c.text), c.expected) << c.text;
}

TEST(DateTest, FromStringFailsWithoutFallback) {
  struct Case {
    const char* text;
    const char* why;
  };
  // The reason shows how far the text got: "1a" and a blank hour fail as numbers, while "-1" is
  // read as a number and fails only as a day.
  for (const Case& c : {Case{"", "shorter than 16"}, Case{"29.02.2024 14:0", "shorter than 16"},
                        Case{"29.02.2024 1a:07", "hour is not a number"},
                        Case{"29.02.2024   :07", "hour is not a number"}, Case{"29.13.2024 14:07", "not a valid date"},
                        Case{"30.02.2024 14:07", "not a valid date"}, Case{"29.02.2024 24:00", "not a valid date"},
                        Case{"01.01.0000 00:00", "not a valid date"}, Case{"-1.01.2024 00:00", "not a valid date"}}) {
    try {
      Utils::Date::FromString(c.text);
      // Without this line a text that is wrongly accepted would pass unnoticed, as nothing would
      // be thrown.
      ADD_FAILURE() << "accepted \"" << c.text << "\"";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
    }
  }
}

TEST(DateTest, TheRewardTimeNamesItsZoneAndIsMovedIntoTheReadersZone) {
  EXPECT_EQ(Utils::Date::ToStringWithZone(DateTime(2024, 3, 5, 14, 7, 45), 60), "05.03.2024 14:07 +01:00");
  EXPECT_EQ(Utils::Date::ToStringWithZone(DateTime(2024, 3, 5, 14, 7), -330), "05.03.2024 14:07 -05:30");
  struct Case {
    const char* text;
    int readerZone;  // minutes east of UTC
    DateTime expected;
  };
  // The clock time is taken back to UTC and then moved to the reader: 14:07 +01:00 is 13:07 UTC,
  // which is 22:07 at 540 minutes east. A text without a zone stays as it is.
  for (const Case& c : {
           Case{"05.03.2024 14:07 +01:00", 60, DateTime(2024, 3, 5, 14, 7)},
           Case{"05.03.2024 14:07 +01:00", 540, DateTime(2024, 3, 5, 22, 7)},  // 8 zones east
           Case{"05.03.2024 14:07 -05:30", 0, DateTime(2024, 3, 5, 19, 37)},
           Case{"05.03.2024 14:07", 540, DateTime(2024, 3, 5, 14, 7)},  // an older build's text
           Case{"01.01.0001 00:00 +01:00", 0, DateTime()},              // kept within the range
       })
    EXPECT_EQ(Utils::Date::FromStringInZone(c.text, c.readerZone), c.expected) << c.text;
  // A zone that is present but malformed fails; it is not treated like a missing one.
  for (const char* bad : {"05.03.2024 14:07 CET", "05.03.2024 14:07 +1:00", "05.03.2024 14:07 +0a:00"})
    EXPECT_THROW(Utils::Date::FromStringInZone(bad, 0), std::invalid_argument) << bad;
}

}  // namespace
