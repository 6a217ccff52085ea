// record::DayText: the "YYYY-MM-DD" key of a daily challenge.
#include "record/DayText.h"

#include <gtest/gtest.h>

namespace {

// Days are counted from 1970-01-01: 30 years of 365 days plus 7 leap days make 10957 for
// 2000-01-01.
TEST(DayTextTest, ReadsRealDaysAndWritesThemBack) {
  struct Case {
    const char* text;
    int64_t day;
  };
  for (const Case& c :
       {Case{"2000-01-01", 10957}, Case{"2024-02-29", 19782}, Case{"2027-01-02", 20820}, Case{"9999-12-31", 2932896}}) {
    EXPECT_EQ(record::DayText::Parse(c.text), c.day) << c.text;
    EXPECT_EQ(record::DayText::Format(c.day), c.text);
  }
}

// Unlike DateTime::ParseIso, this form allows no blanks, signs or missing zeros. 1999-12-31 is a
// real day but lies before the earliest one accepted, 2000-01-01.
TEST(DayTextTest, RefusesWhatIsNoDay) {
  for (const char* text :
       {"", "2027-1-02", "2027-01-2", "2027/01/02", "2027-01-02 ", " 2027-01-02", "2027-13-01", "2027-02-29",
        "2027-04-31", "2027-00-10", "2027-01-00", "1999-12-31", "+027-01-02", "2027-0a-02", "20270102xx"})
    EXPECT_FALSE(record::DayText::Parse(text).has_value()) << text;
}

}  // namespace
