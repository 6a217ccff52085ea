// Labels: rich text tags become styled runs; plain text stays as it is.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/Label.h"
#include "ui/RichText.h"
#include "ui/UiTesting.h"

using namespace engine;

namespace {

const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};

// The defaults equal the base style used below, so an expected run spells out only what its tags
// change.
TextRun R(std::string text, Color color = kWhite, float size = 40, bool bold = false, bool italic = false) {
  return {std::move(text), color, size, bold, italic};
}

TEST(RichTextParse, TagsBecomeStyledRuns) {
  const TextRun base = R("", kWhite, 40);
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  // Sizes are absolute or a percentage: 50% of the base 40 is 20. Closing an inner colour brings
  // back the outer one, an unclosed tag lasts to the end, and a stray close is dropped. Unknown
  // tags and bad colours stay in the text as typed.
  const Case cases[] = {
      {"Plain", {R("Plain")}},
      {"", {}},
      {"Gold: <b>250</b>", {R("Gold: "), R("250", kWhite, 40, true)}},
      {"<i>Fire</i> Damage", {R("Fire", kWhite, 40, false, true), R(" Damage")}},
      {"<color=#FF0000>Axe</color>!", {R("Axe", kRed), R("!")}},
      {"<COLOR=red>a</COLOR>", {R("a", kRed)}},
      {"<color=#00ff0080>half</color>", {R("half", {0, 1, 0, 128.0f / 255.0f})}},
      {"<b>bold <i>both</i></b>", {R("bold ", kWhite, 40, true), R("both", kWhite, 40, true, true)}},
      {"<color=#FF0000>red <color=#FFFFFF>white</color> red</color>", {R("red ", kRed), R("white"), R(" red", kRed)}},
      {"<size=60>big</size><size=50%>small</size>", {R("big", kWhite, 60), R("small", kWhite, 20)}},
      {"line<br>next", {R("line\nnext")}},
      {"<b>open to the end", {R("open to the end", kWhite, 40, true)}},
      {"stray </b>close", {R("stray close")}},
      {"a < b and <unknown> and <color=nope>x", {R("a < b and <unknown> and <color=nope>x")}},
      {"<b></b>", {}},
  };
  // Runs are compared whole, in number, text and style, so text of one style must come out as a
  // single run and an empty tag pair must yield none.
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text, base), c.runs) << c.text;
}

// The tag gives six digits and so no alpha of its own; the red run takes 0.5 from the base style,
// as does the untagged text after it.
TEST(RichTextParse, TagColoursKeepTheLabelsAlpha) {
  const auto runs = ParseRichText("<color=#FF0000>x</color>y", R("", {1, 1, 1, 0.5f}));
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(runs[1].color, (Color{1, 1, 1, 0.5f}));
}

using LabelTest = uitest::UiTest;

TEST_F(LabelTest, LabelsFromADescriptionAndTheirRuns) {
  Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Title", "components": [ { "type": "RichText", "text": "<b>Axe</b> 300", "fontSize": 64,
                                         "color": "#FFE687", "alignment": "UpperLeft", "wordWrap": false } ] },
    { "name": "Plain", "components": [ { "type": "Text", "text": "<b>as is</b>", "bold": true } ] } ] } ] })");
  RichText* title = w.FindComponent<RichText>("Title");
  // UpperLeft splits into a horizontal and a vertical part, and both are 0 here.
  EXPECT_EQ(title->HorizontalAlign(), 0);
  EXPECT_EQ(title->VerticalAlign(), 0);
  EXPECT_FALSE(title->wordWrap);
  ASSERT_EQ(title->Runs().size(), 2u);
  EXPECT_EQ(title->Runs()[0].fontSize, 64);
  EXPECT_TRUE(title->Runs()[0].bold);
  EXPECT_EQ(title->PlainText(), "Axe 300");
  // Runs read earlier belong to the old text, so they have to be fetched again after this call.
  title->text("<i>Bow</i>");  // the runs follow a new text
  EXPECT_EQ(title->PlainText(), "Bow");
  EXPECT_TRUE(title->Runs()[0].italic);

  // A Text component does not parse tags: they stay as characters in one run, whose bold comes
  // from the component's own setting.
  Text* plain = w.FindComponent<Text>("Plain");
  ASSERT_EQ(plain->Runs().size(), 1u);
  EXPECT_EQ(plain->Runs()[0].text, "<b>as is</b>");
  EXPECT_TRUE(plain->Runs()[0].bold);

  // This returns the text as set, tags included, where PlainText strips them. An object with no
  // label, such as the canvas, throws instead of giving an empty string.
  EXPECT_EQ(ui::FindLabelText(world(), "Title"), "<i>Bow</i>");
  EXPECT_THROW(ui::FindLabelText(world(), "Canvas"), std::runtime_error);
}

TEST_F(LabelTest, AnAlignmentThatIsNotOneFailsTheLoadListingTheChoices) {
  try {
    // Spawn alone must throw, before any frame is stepped. If it returns, FAIL ends the test.
    w.Spawn(R"({ "objects": [ { "name": "L", "components": [ { "type": "Text", "alignment": "Middle" } ] } ] })");
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    // The message has to name the offending member and list a valid choice, so that whoever wrote
    // the description can correct it.
    EXPECT_NE(std::string(e.what()).find("alignment"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("MiddleCenter"), std::string::npos) << e.what();
  }
}

}  // namespace
