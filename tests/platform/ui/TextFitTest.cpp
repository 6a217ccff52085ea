// Fitting runs of text: shrinking first, then the ellipsis, with a layout of fixed-width
// characters so the expected results can be worked out by hand.
#include <gtest/gtest.h>

#include "core/Utf8.h"
#include "ui/TextFit.h"

using namespace engine;

namespace {

// Every character is as wide as its font size; the box is `width` wide.
RunsFit WidthUnder(float width) {
  return [width](const std::vector<TextRun>& runs) {
    float w = 0;
    for (const TextRun& r : runs) w += r.fontSize * static_cast<float>(Utf8::CharacterStarts(r.text).size());
    return w <= width;
  };
}

std::string Joined(const std::vector<TextRun>& runs) {
  std::string s;
  for (const TextRun& r : runs) s += r.text;
  return s;
}

TEST(TextFitTest, ShrinksThenCutsWithAnEllipsis) {
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    float width;
    float expectedSize;  // of every run
    std::string expectedText;
  };
  const Case cases[] = {
      {"fits as it is", {"Ada"}, 100, 10, "Ada"},
      {"shrinks to fit", {"Abcdefghij"}, 80, 8, "Abcdefghij"},
      {"down to the smallest size, then cut", {"Abcdefghijklmnop"}, 60, 5, "Abcdefghijk\xE2\x80\xA6"},
      {"cut across runs", {"Level ", "123456789"}, 50, 5, "Level 123\xE2\x80\xA6"},
      {"by characters, not bytes", {"\xE6\xB1\x89\xE5\xAD\x97\xE6\xB1\x89\xE5\xAD\x97"}, 15, 5, "\xE6\xB1\x89\xE5\xAD\x97\xE2\x80\xA6"},
      {"no blank before the ellipsis", {"Ab cdefgh"}, 20, 5, "Ab\xE2\x80\xA6"},
      {"only the ellipsis left", {"Abcdef"}, 1, 5, "\xE2\x80\xA6"},
  };
  for (const Case& c : cases) {
    std::vector<TextRun> runs;
    for (const std::string& t : c.texts) runs.push_back({t, Color{}, 10});
    const std::vector<TextRun> fitted = FitRuns(runs, 0.5f, WidthUnder(c.width));
    EXPECT_EQ(Joined(fitted), c.expectedText) << c.what;
    for (const TextRun& r : fitted) EXPECT_NEAR(r.fontSize, c.expectedSize, 0.05f) << c.what;
  }
}

}  // namespace
