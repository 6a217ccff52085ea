// Rectangle layout: anchors, pivot, size and anchored position, the size "as set" against the
// laid-out size, and the loader's rect description.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/RectLayout.h"

using namespace engine;

namespace {

TEST(LayoutRect, FollowsAnchorsPivotSizeAndPosition) {
  const UiRect parent{0, 0, 1000, 2000};
  struct Case {
    const char* what;
    RectTransform rect;
    Vec2 position;
    UiRect expected;
  };
  const Case cases[] = {
      {"centred", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}}, {0, 0}, {400, 950, 200, 100}},
      {"centred, moved", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}}, {30, -40}, {430, 910, 200, 100}},
      {"top-left anchor, top-left pivot", {{0, 1}, {0, 1}, {0, 1}, {200, 100}}, {10, -20}, {10, 1880, 200, 100}},
      {"bottom-right anchor, centre pivot", {{1, 0}, {1, 0}, {0.5f, 0.5f}, {200, 100}}, {0, 0}, {900, -50, 200, 100}},
      {"stretched, inset 50 each side", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -100}}, {0, 0}, {50, 50, 900, 1900}},
      {"stretched across, fixed height at the top",
       {{0, 1}, {1, 1}, {0.5f, 1}, {0, 160}},
       {0, 0},
       {0, 1840, 1000, 160}},
      {"stretched, pivot bottom-left, moved", {{0, 0}, {1, 1}, {0, 0}, {-100, 0}}, {20, 0}, {20, 0, 900, 2000}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::LayoutRect(parent, c.rect, c.position), c.expected) << c.what;
}

using RectLayoutTest = uitest::UiTest;

TEST_F(RectLayoutTest, NestedRectanglesOnTheCanvasAndTheirSizes) {
  Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Panel", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-80, -200] },
      "children": [
        { "name": "Header", "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 160] } },
        { "name": "Card", "rect": { "anchor": [0, 0.5], "pivot": [0, 0.5], "size": [280, 400], "position": [310, 50] },
          "scale": [0.5, 0.5, 1],
          "children": [ { "name": "Badge", "rect": { "anchor": [1, 1], "size": [100, 100] } } ] } ] } ] } ] })");
  // The panel is the canvas less 40 on the left and right, 100 at the top and bottom.
  EXPECT_EQ(ui::CanvasRect(*w.Find("Panel")), (UiRect{40, 100, 1000, 1720}));
  EXPECT_EQ(ui::CanvasRect(*w.Find("Header")), (UiRect{40, 1660, 1000, 160}));
  EXPECT_EQ(ui::CanvasRect(*w.Find("Card")), (UiRect{350, 910, 140, 200}));
  // The badge's centre is the card's top-right corner; it is scaled with the card.
  EXPECT_EQ(ui::CanvasRect(*w.Find("Badge")), (UiRect{465, 1085, 50, 50}));

  // Sizes: as set (the description's values) and as laid out.
  EXPECT_EQ(ui::SizeAsSet(*w.Find("Card")), (Vec2{280, 400}));
  EXPECT_EQ(ui::RectSize(*w.Find("Card")), (Vec2{280, 400}));  // scaling does not change it
  EXPECT_EQ(ui::SizeAsSet(*w.Find("Panel")), (Vec2{-80, -200}));
  EXPECT_EQ(ui::RectSize(*w.Find("Panel")), (Vec2{1000, 1720}));
  EXPECT_EQ(ui::RectSize(*w.Find("Canvas")), (Vec2{1080, 1920}));

  // The description's rect position is the local position, and code moves both as one.
  Object* card = w.Find("Card");
  EXPECT_EQ(ui::AnchoredPosition(*card), (Vec2{310, 50}));
  card->localPosition.x = 0;
  ui::SetSize(*card, {200, 400});
  EXPECT_EQ(ui::CanvasRect(*card), (UiRect{40, 910, 100, 200}));
}

TEST_F(RectLayoutTest, AnObjectWithoutARectangleFillsItsParent) {
  Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Box", "rect": { "size": [300, 200] }, "children": [ { "name": "Plain" } ] } ] } ] })");
  EXPECT_EQ(ui::CanvasRect(*w.Find("Plain")), ui::CanvasRect(*w.Find("Box")));
}

TEST_F(RectLayoutTest, BadRectDescriptionsFailNamingTheMember) {
  try {
    w.Spawn(R"({ "objects": [ { "name": "Canvas", "children": [ { "name": "X", "rect": { "anchor": [0.5] } } ] } ] })",
            "screens/Bad.json");
    FAIL() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Canvas/X"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("rect.anchor"), std::string::npos) << e.what();
  }
}

}  // namespace
