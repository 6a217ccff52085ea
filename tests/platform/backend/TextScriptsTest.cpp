// Every script a player may write their name in, drawn headless: emoji in colour, Arabic letters
// joined and read right to left, Hebrew right to left. Each case also writes its picture to
// text-shots/ in the build folder, to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "BackendFixture.h"
#include "render/Renderer.h"
#include "ui/Label.h"

using namespace backendtest;

namespace {

class TextScriptsTest : public BackendTest {
 protected:
  // One black label on white across the middle of the canvas, its picture kept under `name`.
  void Show(const std::string& text, const std::string& name) {
    auto& w = Open();
    w.Spawn(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Back", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
        "components": [ { "type": "Image", "color": "#ffffff" } ] },
      { "name": "Line", "rect": { "anchor": [0.5, 0.5], "size": [1000, 300] },
        "components": [ { "type": "Text", "alignment": "MiddleCenter", "color": "#000000", "fontSize": 140 } ] } ] } ] })");
    w.FindComponent<engine::Text>("Line")->text(text);
    Frame();
    const std::filesystem::path shots = std::filesystem::path(GAPSTRIKE_BIN_DIR) / "text-shots";
    std::filesystem::create_directories(shots);
    _backend->SaveScreenshot((shots / (name + ".png")).string());
  }
  // Output columns holding ink, left to right: the first and last, and the one reaching highest.
  struct Ink {
    int left = 1 << 20, right = -1, tallest = -1, colourful = 0;
  };
  Ink InkOf() const {
    Ink ink;
    int highest = 1 << 20;
    for (int x = 0; x < _backend->OutputWidth(); ++x) {
      int top = -1;
      for (int y = 0; y < _backend->OutputHeight(); ++y) {
        const Rgb c = At(x, y);
        const int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        if (hi - lo > 60) ++ink.colourful;
        if (lo < 128 && top < 0) top = y;
      }
      if (top < 0) continue;
      ink.left = std::min(ink.left, x), ink.right = std::max(ink.right, x);
      if (top < highest) highest = top, ink.tallest = x;
    }
    return ink;
  }
};

TEST_F(TextScriptsTest, EmojiAreDrawnInColour) {
  struct Case {
    const char* what;
    std::string text;
  };
  for (const Case& c : {Case{"grin", "\xF0\x9F\x98\x80"},           // a smiley the text face also has
                        Case{"heart", "\xE2\x9D\xA4\xEF\xB8\x8F"},  // a symbol asking for its picture
                        Case{"thumbs_up_tone", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"}}) {
    Show(c.text, std::string("emoji_") + c.what);
    EXPECT_GT(InkOf().colourful, 500) << c.what << ": black text alone has no colour";
  }
  Show("Ada \xF0\x9F\x98\x80\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "emoji");
  const Ink ink = InkOf();
  EXPECT_GT(ink.colourful, 2000);
  Show("Ada", "latin");
  EXPECT_LT(ink.right - ink.left, 1000 / 1080.0 * 540) << "the pictures are sized to the text";
  EXPECT_EQ(InkOf().colourful, 0);
}

TEST_F(TextScriptsTest, RightToLeftTextStartsAtTheRight) {
  struct Case {
    const char* what;
    std::string text;  // a tall letter first, then low ones
  };
  for (const Case& c : {Case{"arabic", "\xD8\xA7\xD8\xA8\xD8\xA8"},     // alef, beh, beh
                        Case{"hebrew", "\xD7\x9C\xD7\x90\xD7\x90"}}) {  // lamed, alef, alef
    Show(c.text, c.what);
    const Ink ink = InkOf();
    ASSERT_GE(ink.right, 0) << c.what << ": drawn";
    EXPECT_GT(ink.tallest, (ink.left + ink.right) / 2) << c.what << ": the first letter stands at the right";
  }
}

TEST_F(TextScriptsTest, ArabicLettersJoin) {
  // Joined, a beh in the middle of a word is a short stroke; alone, each is a whole wide letter.
  Show("\xD8\xA8", "arabic_one");
  const Ink one = InkOf();
  Show("\xD8\xA8\xD8\xA8\xD8\xA8\xD8\xA8", "arabic_joined");
  const Ink four = InkOf();
  EXPECT_LT(four.right - four.left, 3 * (one.right - one.left));
}

}  // namespace
