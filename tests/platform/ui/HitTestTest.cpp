// Hit testing: a press goes to the topmost element under the pointer (the last drawn), which is
// how a popup instantiated last over a panel takes the presses meant for it.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/DrawOrder.h"
#include "ui/UiTesting.h"

using namespace engine;
using uitest::ClickRecorder;

namespace {

// Two overlapping buttons (B is later, so on top), a label over A that lets presses through,
// and a button on a second canvas drawn under the first (lower sortingOrder).
const char* kScreen = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas", "sortingOrder": 1 } ], "children": [
    { "name": "A", "rect": { "size": [400, 400], "position": [-100, 0] },
      "components": [ { "type": "Image" }, { "type": "ClickRecorder" },
                      { "type": "Button", "onClick": [ { "type": "ClickRecorder", "operation": "Clicked" } ] } ],
      "children": [ { "name": "A Label", "rect": { "size": [400, 100] },
                      "components": [ { "type": "Text", "text": "Play" } ] } ] },
    { "name": "B", "rect": { "size": [400, 400], "position": [100, 0] },
      "components": [ { "type": "Image" }, { "type": "ClickRecorder" },
                      { "type": "Button", "onClick": [ { "type": "ClickRecorder", "operation": "Clicked" } ] } ] } ] },
  { "name": "Back Canvas", "components": [ { "type": "Canvas", "sortingOrder": 0 } ], "children": [
    { "name": "Under", "rect": { "anchor": [0, 0], "pivot": [0, 0], "size": [1080, 1920] },
      "components": [ { "type": "ClickRecorder" },
                      { "type": "Button", "onClick": [ { "type": "ClickRecorder", "operation": "Clicked" } ] } ] } ] } ] })";

using HitTestTest = uitest::UiTest;

TEST_F(HitTestTest, ThePressGoesToTheTopmostElementUnderThePointer) {
  Load(kScreen);
  struct Case {
    Vec2 point;
    const char* receiver;
  };
  const Case cases[] = {
      {{540 - 250, 960}, "A"},      // only A
      {{540, 960}, "B"},            // both: B is the later sibling
      {{540 + 250, 960}, "B"},      // only B
      {{540 - 150, 960}, "A"},      // A's label does not catch the pointer
      {{100, 100}, "Under"},        // nothing of the front canvas: the back canvas's button
  };
  for (const Case& c : cases) {
    ClickRecorder::calls.clear();
    Tap(c.point);
    ASSERT_EQ(ClickRecorder::calls.size(), 1u) << c.receiver;
    EXPECT_EQ(ClickRecorder::calls[0], std::string(c.receiver) + ".Clicked selected=" + c.receiver);
  }
}

TEST_F(HitTestTest, APopupInstantiatedLastTakesPressesAndBlocksWhatIsBelow) {
  auto popup = w.Parse(R"({ "name": "Popup", "rect": { "anchor": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
    "components": [ { "type": "Image", "color": [0, 0, 0, 0.5] } ], "children": [
      { "name": "Button Close", "rect": { "size": [200, 200], "position": [0, -600] },
        "components": [ { "type": "Image" }, { "type": "ClickRecorder" },
                        { "type": "Button", "onClick": [ { "type": "ClickRecorder", "operation": "Clicked" } ] } ] } ] })");
  Load(kScreen);
  world().Instantiate(*popup->Root(), w.Find("Canvas"));
  w.Step();  // drawn from its first frame on

  auto items = ui::DrawList(world());
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items.back().graphic->GetObject().name, "Button Close");

  Tap({540, 960});  // B lies under the popup's dimmed background
  EXPECT_TRUE(ClickRecorder::calls.empty());
  EXPECT_EQ(events().SelectedObject(), nullptr);
  Tap({540, 360});
  EXPECT_EQ(ClickRecorder::calls, (std::vector<std::string>{"Button Close.Clicked selected=Button Close"}));
}

TEST_F(HitTestTest, ANonPressableButtonOnTopSwallowsThePress) {
  Load(kScreen);
  w.FindComponent<Button>("B")->interactable = false;
  Tap({540, 960});
  EXPECT_TRUE(ClickRecorder::calls.empty());
  EXPECT_EQ(events().SelectableAt({540, 960}), w.FindComponent<Button>("B"));
}

TEST_F(HitTestTest, APressOnNothingClearsTheSelection) {
  Load(kScreen);
  w.Find("Back Canvas")->SetActive(false);
  ui::PressButton(world(), "A");
  ASSERT_EQ(events().SelectedObject(), w.Find("A"));
  Tap({100, 100});
  EXPECT_EQ(events().SelectedObject(), nullptr);
  EXPECT_EQ(events().Raycast({100, 100}), nullptr);
}

TEST_F(HitTestTest, ScaledAndTurnedElementsAreHitWhereTheyAreDrawn) {
  Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Bar", "rect": { "size": [400, 40] }, "rotation": [0, 0, 90], "scale": [2, 1, 1],
      "components": [ { "type": "Image" } ] } ] } ] })");
  // Turned a quarter, the bar is 40 wide and 800 (400 scaled by 2) high around the centre.
  EXPECT_EQ(events().Raycast({540, 960 + 390}), w.Find("Bar"));
  EXPECT_EQ(events().Raycast({540 + 30, 960}), nullptr);
  EXPECT_EQ(events().Raycast({540 + 390, 960}), nullptr);
}

TEST_F(HitTestTest, NearestCanvasAndDrawOrder) {
  Load(kScreen);
  EXPECT_EQ(Canvas::NearestCanvas(*w.Find("A Label")), w.FindComponent<Canvas>("Canvas"));
  EXPECT_EQ(Canvas::NearestCanvas(*w.Find("Under")), w.FindComponent<Canvas>("Back Canvas"));
  std::vector<std::string> order;
  for (auto& item : ui::DrawList(world())) order.push_back(item.graphic->GetObject().name);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "A Label", "B"}));  // "Under" has no graphic
}

}  // namespace
