// Text drawn headless: labels that show player data shrink and then cut to stay inside their
// rectangle, characters the main face lacks come from the fallback face, and characters no face
// has are left out (emoji and right-to-left scripts: TextScriptsTest.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BackendFixture.h"
#include "render/Renderer.h"
#include "ui/Label.h"

using namespace backendtest;

namespace {

class TextFitTest : public BackendTest {
 protected:
  // One black label on white, at the middle of the canvas.
  void Show(const std::string& text, float width, float height, float fontSize, float minFontSize) {
    auto& w = Open();
    w.Spawn(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Back", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
        "components": [ { "type": "Image", "color": "#ffffff" } ] },
      { "name": "Fitted", "rect": { "anchor": [0.5, 0.5], "size": [)" +
            std::to_string(width) + ", " + std::to_string(height) + R"(] },
        "components": [ { "type": "Text", "bold": true, "alignment": "MiddleLeft", "color": "#000000",
                          "fontSize": )" +
            std::to_string(fontSize) + R"(, "minFontSize": )" + std::to_string(minFontSize) + R"( } ] } ] } ] })");
    w.FindComponent<engine::Text>("Fitted")->text(text);
    Frame();
  }
  // The canvas box holding every dark pixel, and how many there are.
  struct Ink {
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    int count = 0;
    std::vector<bool> mask;
  };
  Ink InkOf() const {
    Ink ink;
    auto& r = _backend->GetRenderer();
    for (int y = 0; y < _backend->OutputHeight(); ++y)
      for (int x = 0; x < _backend->OutputWidth(); ++x) {
        const bool dark = At(x, y).r < 128;
        ink.mask.push_back(dark);
        if (!dark) continue;
        const engine::Vec2 c = r.OutputToCanvas({static_cast<float>(x), static_cast<float>(y)});
        ink.left = std::min(ink.left, c.x), ink.right = std::max(ink.right, c.x);
        ink.bottom = std::min(ink.bottom, c.y), ink.top = std::max(ink.top, c.y);
        ++ink.count;
      }
    return ink;
  }
};

TEST_F(TextFitTest, PlayerDataStaysInsideItsLabel) {
  struct Case {
    const char* what;
    std::string text;
    float width, height, fontSize, minFontSize;
  };
  const Case cases[] = {
      {"a 16-character name in the header", "Bartholomew Gray", 390, 80, 44, 28},
      {"16 of the widest letter", std::string(16, 'W'), 390, 80, 44, 28},
      {"the largest gold", "2147483647", 220, 80, 46, 30},
      {"a weapon name in its pill", "Hunting Dagger", 300, 70, 44, 28},
  };
  const float slack = 4;  // anti-aliased edges
  for (const Case& c : cases) {
    Show(c.text, c.width, c.height, c.fontSize, c.minFontSize);
    const Ink ink = InkOf();
    EXPECT_GT(ink.count, 200) << c.what << ": the text is drawn";
    EXPECT_GE(ink.left, 540 - c.width / 2 - slack) << c.what;
    EXPECT_LE(ink.right, 540 + c.width / 2 + slack) << c.what;
    EXPECT_GE(ink.bottom, 960 - c.height / 2 - slack) << c.what;
    EXPECT_LE(ink.top, 960 + c.height / 2 + slack) << c.what;
    // Shrunk no more than needed: the ink spans most of the width.
    EXPECT_GT(ink.right - ink.left, c.width * 0.75f) << c.what;
  }
}

TEST_F(TextFitTest, ALabelWithoutAMinimumSizeIsDrawnAsItIs) {
  Show(std::string(16, 'W'), 390, 80, 44, 0);
  EXPECT_GT(InkOf().right, 540 + 390 / 2 + 100) << "no fitting asked for: the text runs past its box";
}

TEST_F(TextFitTest, LargerTextGrowsWhereThereIsRoomAndShrinksBackWhereThereIsNone) {
  Show("Music", 390, 120, 44, 0);
  const Ink own = InkOf();
  engine::Label::TextScale(1.25f);
  Show("Music", 390, 120, 44, 0);
  const Ink larger = InkOf();
  EXPECT_GT(larger.right - larger.left, (own.right - own.left) * 1.15f) << "room to grow: a quarter larger";
  Show("Bartholomew Gray", 390, 80, 44, 0);
  const Ink tight = InkOf();
  EXPECT_LE(tight.right, 540 + 390 / 2 + 4) << "no room: back to a size that fits";
  EXPECT_GE(tight.left, 540 - 390 / 2 - 4);
  engine::Label::TextScale(1);
}

TEST_F(TextFitTest, ChineseComesFromTheFallbackFaceAndCharactersNoFaceHasAreLeftOut) {
  // Two different characters: real glyphs differ, where missing-glyph boxes would be identical.
  Show("\xE6\xB1\x89", 300, 200, 120, 0);  // U+6C49
  const Ink first = InkOf();
  Show("\xE5\xAD\x97", 300, 200, 120, 0);  // U+5B57
  const Ink second = InkOf();
  EXPECT_GT(first.count, 500);
  EXPECT_GT(second.count, 500);
  int differing = 0;
  for (size_t i = 0; i < first.mask.size(); ++i) differing += first.mask[i] != second.mask[i];
  EXPECT_GT(differing, 300);

  Show("A", 300, 200, 120, 0);
  const int letter = InkOf().count;
  Show("A\xF4\x8F\xBF\xBD", 300, 200, 120, 0);  // U+10FFFD, a private character in no face
  EXPECT_EQ(InkOf().count, letter);
}

}  // namespace
