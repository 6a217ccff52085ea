// The placeholder rule of bound labels and the number formats it uses.
#include "binding/PlaceholderText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "binding/DataContext.h"
#include "binding/NumberFormat.h"

namespace {

// One row: a value, the format applied to it and the exact text wanted. Every row must produce a
// text; values that have none are tested separately below.
struct FormatCase {
  engine::Value value;
  const char* format;
  const char* expected;
};

class NumberFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(NumberFormatTest, Writes) {
  const FormatCase& c = GetParam();
  const std::optional<std::string> out = NumberFormat::Format(c.value, c.format);
  // This has to stop the test before the next line, because dereferencing an empty optional is
  // undefined.
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, c.expected) << c.format << " of " << c.value.ToText();
}

// Rounding goes by magnitude and the sign is put back afterwards: -0.5 gives "-01". A result that
// rounds to zero loses its sign, so -0.0001 gives "00" and not "-00". Zeros in a format set a
// minimum width and never cut digits, as 123 with "00" shows, while # drops digits that are not
// needed: 2.0 with "0.##" is "2".
INSTANTIATE_TEST_SUITE_P(Formats, NumberFormatTest,
                         ::testing::Values(FormatCase{7, "00", "07"}, FormatCase{0, "00", "00"},
                                           FormatCase{123, "00", "123"}, FormatCase{-7, "00", "-07"},
                                           FormatCase{7, "000", "007"},
                                           FormatCase{0.5f, "00", "01"},  // half away from zero
                                           FormatCase{99.5f, "00", "100"}, FormatCase{-0.5, "00", "-01"},
                                           FormatCase{0.4f, "00", "00"},
                                           FormatCase{28.4999981f, "00", "29"},  // 7 digits: 28.50000
                                           FormatCase{2.25, "0.0", "2.3"}, FormatCase{2.0, "0.##", "2"},
                                           FormatCase{12345, "#,##0", "12,345"}, FormatCase{5, "#", "5"},
                                           FormatCase{5, "D3", "005"}, FormatCase{3.14159, "F2", "3.14"},
                                           FormatCase{1234.5, "N1", "1,234.5"}, FormatCase{-0.0001, "00", "00"}));

TEST(NumberFormat, NonNumbersHaveNoFormattedForm) {
  // A text made of digits is still a text: it is not parsed into a number, and the empty result
  // tells the caller that no format applies.
  EXPECT_FALSE(NumberFormat::Format(engine::Value("7"), "00").has_value());
  EXPECT_FALSE(NumberFormat::Format(engine::Value(engine::Color{}), "00").has_value());
}

struct FillCase {
  const char* text;
  const char* expected;  // null: unchanged (no placeholder names a present key)
};

class PlaceholderFillTest : public ::testing::TestWithParam<FillCase> {
 protected:
  // The keys cover a number, a text that looks like a number, a key with a space and a key with
  // dots. "Missing" is left out on purpose, as the templates use it for the absent case.
  PlaceholderFillTest() {
    ctx["Gold"] = 250;
    ctx["Level"] = 7;
    ctx["Text Level"] = "7";
    ctx["Shop.Small.Price"] = "0.99";
    ctx["a"] = 3;
  }
  DataContext ctx;
};

TEST_P(PlaceholderFillTest, Fills) {
  const FillCase& c = GetParam();
  const std::optional<std::string> out = PlaceholderText::Fill(c.text, ctx);
  if (!c.expected) {
    // The message dereferences out only when the expectation fails, which is exactly when it holds
    // a value.
    EXPECT_FALSE(out.has_value()) << *out;
  } else {
    ASSERT_TRUE(out.has_value()) << c.text;
    EXPECT_EQ(*out, c.expected);
  }
}

// One present key is enough for a result, and placeholders with absent keys are then copied
// through as they stand. With no present key the result is empty, not a copy of the input. A
// missing closing brace or an extra opening one therefore gives null here, since neither leads to
// a key in the context.
INSTANTIATE_TEST_SUITE_P(Templates, PlaceholderFillTest,
                         ::testing::Values(FillCase{"Gold: {{Gold}}", "Gold: 250"}, FillCase{"{{Level:00}}", "07"},
                                           FillCase{"{{Text Level:00}}", "7"},  // a text is not formatted
                                           FillCase{"{{a:b:c}}", "3"},          // three pieces: plain text form
                                           FillCase{"{{Shop.Small.Price}} $", "0.99 $"},
                                           FillCase{"{{Gold}}/{{Level:000}}", "250/007"},
                                           FillCase{"{{Gold}} {{Missing}}", "250 {{Missing}}"},  // the absent one stays
                                           FillCase{"{{Missing}} only", nullptr}, FillCase{"no placeholders", nullptr},
                                           FillCase{"{{Gold}", nullptr},     // not a placeholder
                                           FillCase{"{{{Gold}}}", nullptr},  // the match is "{{{Gold}}": key "{Gold"
                                           FillCase{"{{}}", nullptr}));

TEST(PlaceholderText, FindsKeysAndFormatsLeftToRight) {
  const auto found = PlaceholderText::Find("{{A}} and {{B:00}} and {{C:x:y}}");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].key, "A");
  // No format is reported as an empty optional, distinct from a format that is present.
  EXPECT_FALSE(found[0].format);
  EXPECT_EQ(found[1].key, "B");
  EXPECT_EQ(found[1].format, "00");
  // The position is the offset of the opening braces: "{{A}}" fills 0 to 4 and " and " fills 5 to
  // 9, so the second placeholder starts at 10.
  EXPECT_EQ(found[1].position, 10u);
  EXPECT_EQ(found[2].key, "C");
  // Two colons give three pieces, and then the key is still the first piece but no format is taken
  // from the rest.
  EXPECT_FALSE(found[2].format);
}

}  // namespace
