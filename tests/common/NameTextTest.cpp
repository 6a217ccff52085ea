// Player names as data: blank in every Unicode sense, and cut for display on a character boundary.
#include "common/NameText.h"

#include <gtest/gtest.h>

namespace {
using Utils::NameText;

TEST(NameText, ANameOfOnlyUnicodeBlanksIsBlank) {
  struct Case {
    const char* text;
    bool blank;
  };
  for (const Case& c : {Case{"", true}, Case{" \t\n", true}, Case{"\xC2\xA0", true},        // no-break space
                        Case{"\xE3\x80\x80\xE3\x80\x80", true},                              // ideographic space
                        Case{"\xE2\x80\x83\xE2\x80\xAF\xE2\x81\x9F\xC2\x85", true},         // em, narrow, math, NEL
                        Case{"\xC2\xA0" "A", false}, Case{"Zo\xC3\xAB", false},
                        Case{"\xE2\x80\x8B", false},  // a zero-width space is no white space
                        Case{"\xC2", false}}) {       // a broken sequence counts as a character
    EXPECT_EQ(NameText::IsBlank(c.text), c.blank) << c.text;
  }
}

TEST(NameText, ALongNameIsCutOnACharacterBoundary) {
  EXPECT_EQ(NameText::ForDisplay("Alice"), "Alice");
  const std::string long60k(60 * 1024, 'x');
  EXPECT_EQ(NameText::ForDisplay(long60k), std::string(NameText::DisplayLimit, 'x'));
  std::string umlauts;
  for (int i = 0; i < 40; ++i) umlauts += "\xC3\xAB";  // ë, two bytes each
  EXPECT_EQ(NameText::ForDisplay(umlauts), umlauts.substr(0, 2 * NameText::DisplayLimit));
}

}  // namespace
