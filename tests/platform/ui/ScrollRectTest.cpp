// The free scroll view: the content follows a drag, coasts after a flick, springs back when it
// was dragged past an end, and presses on its buttons wait for a release without a drag.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/RectLayout.h"
#include "ui/ScrollRect.h"

using namespace engine;
using uitest::ClickRecorder;

namespace {

// A 600 x 800 view at the canvas centre (x 240..840, y 560..1360) over a strip 2000 high whose
// top is at the view's top; a button sits at the strip's top.
const char* kScreen = R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
  { "name": "Map View", "rect": { "size": [600, 800] },
    "components": [ { "type": "ScrollRect", "content": { "object": "Canvas/Map View/Strip" } } ],
    "children": [ { "name": "Strip", "rect": { "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 2000] },
      "children": [ { "name": "Level 1", "rect": { "anchor": [0.5, 1], "size": [200, 200], "position": [0, -150] },
        "components": [ { "type": "Image" }, { "type": "ClickRecorder" },
                        { "type": "Button", "onClick": [ { "type": "ClickRecorder", "operation": "Clicked" } ] } ] } ] } ] } ] } ] })";

class ScrollRectTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Load(kScreen);
    view = w.FindComponent<ScrollRect>("Map View");
    strip = w.Find("Strip");
  }
  float StripY() const { return strip->localPosition.y; }
  void Hold(Vec2 p, bool down = false) {
    InputFrame in;
    in.pointerDown = down;
    in.pointerHeld = true;
    in.pointerPosition = p;
    world().SetInput(in);
    w.Step();
  }
  ScrollRect* view = nullptr;
  Object* strip = nullptr;
};

TEST_F(ScrollRectTest, TheContentFollowsADragAndStaysWhereItWasLeft) {
  EXPECT_FLOAT_EQ(view->verticalNormalizedPosition(), 1);
  Drag({540, 700}, {540, 1200}, 10, 10);
  EXPECT_EQ(StripY(), 500);
  w.Step(30);
  EXPECT_EQ(StripY(), 500);
  EXPECT_FALSE(view->IsMoving());
  EXPECT_NEAR(view->verticalNormalizedPosition(), 700.0f / 1200.0f, 1e-5);
  EXPECT_EQ(ui::CanvasRect(*strip), (UiRect{240, 560 - 700, 600, 2000}));
}

TEST_F(ScrollRectTest, ContentDraggedPastAnEndLagsAndSpringsBack) {
  Hold({540, 1000}, true);
  for (int i = 1; i <= 10; ++i) Hold({540, 1000.0f - 30.0f * static_cast<float>(i)});
  EXPECT_LT(StripY(), 0);
  EXPECT_GT(StripY(), -300);             // the pointer went 300 down; the strip lags
  Drag({540, 1000}, {540, 1000}, 1, 0);  // let go
  w.Step(60);
  EXPECT_NEAR(StripY(), 0, 1e-3);
  EXPECT_FALSE(view->IsMoving());
}

TEST_F(ScrollRectTest, AFlickCoastsOnAndStopsWithinTheStrip) {
  Drag({540, 700}, {540, 900}, 2, 0);
  EXPECT_GT(view->Velocity().y, 0);
  w.Step(240);
  EXPECT_GT(StripY(), 200);   // it went on after the pointer let go
  EXPECT_LE(StripY(), 1200);  // never past the strip's bottom
  EXPECT_FALSE(view->IsMoving());
}

TEST_F(ScrollRectTest, NormalizedPositionMovesTheStripToEitherEnd) {
  view->verticalNormalizedPosition(0);
  EXPECT_EQ(StripY(), 1200);
  view->verticalNormalizedPosition(0.5f);
  EXPECT_EQ(StripY(), 600);
  view->verticalNormalizedPosition(7);  // kept within 0..1
  EXPECT_EQ(StripY(), 0);
}

TEST_F(ScrollRectTest, ContentShorterThanTheViewSitsAtItsTop) {
  ui::SetSize(*strip, {0, 300});
  ui::SetAnchoredPosition(*strip, {0, -200});
  w.Step(60);
  EXPECT_NEAR(StripY(), 0, 1e-3);
  Drag({540, 700}, {540, 1000}, 5);
  w.Step(60);
  EXPECT_NEAR(StripY(), 0, 1e-3);
  EXPECT_FALSE(view->IsMoving());
}

TEST_F(ScrollRectTest, ATapPressesAButtonOnTheStripAndADragDoesNot) {
  Tap({540, 1360 - 150});
  EXPECT_EQ(ClickRecorder::calls, (std::vector<std::string>{"Level 1.Clicked selected=Level 1"}));
  ClickRecorder::calls.clear();
  Drag({540, 1360 - 150}, {540, 1000}, 5);
  EXPECT_TRUE(ClickRecorder::calls.empty());
}

}  // namespace
