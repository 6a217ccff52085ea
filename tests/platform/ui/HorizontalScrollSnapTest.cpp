// The paging view: pages side by side as wide as the view, drags that snap to the nearest page,
// flicks that move on by one, pages appended at run time, and presses on cards inside it.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/DrawOrder.h"
#include "ui/HorizontalScrollSnap.h"
#include "ui/RectLayout.h"

using namespace engine;
using uitest::ClickRecorder;

namespace {

// A 900 x 600 view at the canvas centre (x 90..990, y 660..1260) with two pages, each holding
// a 200 x 200 card button at its centre.
const char* kScreen = R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
  { "name": "View", "rect": { "size": [900, 600] },
    "components": [ { "type": "HorizontalScrollSnap", "content": { "object": "Canvas/View/Content" } } ],
    "children": [ { "name": "Content", "children": [
      { "name": "Page 0", "children": [ { "name": "Card 0", "rect": { "size": [200, 200] },
        "components": [ { "type": "Image" }, { "type": "ClickRecorder" },
                        { "type": "Button", "onClick": [ { "type": "ClickRecorder", "operation": "Clicked" } ] } ] } ] },
      { "name": "Page 1", "children": [ { "name": "Card 1", "rect": { "size": [200, 200] },
        "components": [ { "type": "Image" }, { "type": "ClickRecorder" },
                        { "type": "Button", "onClick": [ { "type": "ClickRecorder", "operation": "Clicked" } ] } ] } ] }
    ] } ] } ] } ] })";

const char* kPage = R"({ "name": "Page", "rect": { "size": [10, 10], "pivot": [0.5, 0.5] }, "scale": [1, 1, 1],
  "children": [ { "name": "Card 2", "rect": { "size": [200, 200] }, "components": [ { "type": "Image" } ] } ] })";

class HorizontalScrollSnapTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Load(kScreen);
    view = w.FindComponent<HorizontalScrollSnap>("View");
  }
  // Appends a copy of the page template, made without a parent as the weapon grid makes them.
  Object* AppendPage() {
    auto t = w.Parse(kPage);
    Object* page = world().Instantiate(*t->Root(), Vec3{0, 0, 0});
    view->AddPage(page);
    return page;
  }
  HorizontalScrollSnap* view = nullptr;
};

TEST_F(HorizontalScrollSnapTest, PagesSitSideBySideAsLargeAsTheView) {
  EXPECT_EQ(view->PageCount(), 2);
  EXPECT_EQ(view->PageWidth(), 900);
  EXPECT_EQ(ui::CanvasRect(*w.Find("Page 0")), (UiRect{90, 660, 900, 600}));
  EXPECT_EQ(ui::CanvasRect(*w.Find("Page 1")), (UiRect{990, 660, 900, 600}));
  EXPECT_EQ(ui::CanvasRect(*w.Find("Card 1")), (UiRect{1340, 860, 200, 200}));
}

TEST_F(HorizontalScrollSnapTest, ADragSnapsToTheNearestPage) {
  struct Case {
    const char* what;
    float dx;
    int page;
  };
  const Case cases[] = {
      {"less than half a page left: back to the first", -300, 0},
      {"more than half a page left: the second", -500, 1},
      {"past the last page: stays on the last", -2000, 1},
      {"right from the second, more than half: the first", 600, 0},
      {"right from the first: stays", 400, 0},
  };
  for (const Case& c : cases) {
    const float from = c.dx < 0 ? 900 : 150;
    Drag({from, 700}, {from + c.dx, 700}, 10);
    EXPECT_FALSE(view->IsDragging());
    w.Step(60);
    EXPECT_EQ(view->CurrentPage(), c.page) << c.what;
    EXPECT_EQ(view->ContentOffset(), -900.0f * static_cast<float>(c.page)) << c.what;
    EXPECT_FALSE(view->IsGliding()) << c.what;
  }
}

TEST_F(HorizontalScrollSnapTest, AFlickMovesOnByOnePage) {
  Drag({700, 700}, {400, 700}, 2, 0);  // 300 units in two frames, let go while moving
  w.Step(60);
  EXPECT_EQ(view->CurrentPage(), 1);
  Drag({400, 700}, {700, 700}, 2, 0);
  w.Step(60);
  EXPECT_EQ(view->CurrentPage(), 0);
}

TEST_F(HorizontalScrollSnapTest, PagesAppendedAtRunTimeKeepTheirScaleAndTakeTheirPlace) {
  std::vector<int> changes;
  view->onPageChanged.Subscribe([&](int p) { changes.push_back(p); });
  Object* page = AppendPage();
  EXPECT_EQ(view->PageCount(), 3);
  EXPECT_EQ(view->Page(2), page);
  EXPECT_EQ(page->localScale, (Vec3{1, 1, 1}));
  EXPECT_EQ(ui::RectSize(*page), (Vec2{900, 600}));

  view->GoToPage(2, true);
  EXPECT_EQ(view->CurrentPage(), 2);
  EXPECT_EQ(ui::CanvasRect(*page), (UiRect{90, 660, 900, 600}));
  EXPECT_EQ(ui::CanvasRect(*w.Find("Card 2")), (UiRect{440, 860, 200, 200}));
  view->PreviousPage();
  w.Step(60);
  EXPECT_EQ(view->CurrentPage(), 1);
  view->NextPage();
  view->NextPage();  // already on the last page
  w.Step(60);
  EXPECT_EQ(view->CurrentPage(), 2);
  EXPECT_EQ(changes, (std::vector<int>{2, 1, 2}));
}

TEST_F(HorizontalScrollSnapTest, GoingToAPageThatDoesNotExistFailsNamingTheView) {
  try {
    view->GoToPage(2);
    FAIL() << "went to page 2";
  } catch (const std::out_of_range& e) {
    EXPECT_NE(std::string(e.what()).find("'Canvas/View'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("has 2"), std::string::npos) << e.what();
  }
  EXPECT_THROW(view->AddPage(nullptr), std::invalid_argument);
  EXPECT_EQ(view->CurrentPage(), 0);
}

TEST_F(HorizontalScrollSnapTest, ATapOnACardPressesItButADragStartingOnItDoesNot) {
  w.Press({540, 960});
  w.Step();
  EXPECT_TRUE(ClickRecorder::calls.empty());  // a press in the view waits for the release
  w.Step();
  EXPECT_EQ(ClickRecorder::calls, (std::vector<std::string>{"Card 0.Clicked selected=Card 0"}));

  ClickRecorder::calls.clear();
  Drag({540, 960}, {40, 960}, 10);
  w.Step(60);
  EXPECT_TRUE(ClickRecorder::calls.empty());
  EXPECT_EQ(view->CurrentPage(), 1);
  Tap({540, 960});
  EXPECT_EQ(ClickRecorder::calls, (std::vector<std::string>{"Card 1.Clicked selected=Card 1"}));
}

TEST_F(HorizontalScrollSnapTest, PagesOutsideTheViewAreClippedAndCannotBePressed) {
  // Card 1 lies at x 1340..1540, beyond the view's right edge at 990 (and beyond the canvas).
  EXPECT_EQ(events().Raycast({1000, 960}), nullptr);
  for (const DrawItem& item : ui::DrawList(world()))
    if (item.graphic->GetObject().name == "Card 1") {
      EXPECT_TRUE(item.clipped);
      EXPECT_EQ(item.clip, (UiRect{90, 660, 900, 600}));
    }
  // A card half inside the view is pressable on its inside half only.
  ui::SetAnchoredPosition(*w.Find("Card 0"), {450, 0});  // x 890..1090
  EXPECT_EQ(events().Raycast({950, 960}), w.Find("Card 0"));
  EXPECT_EQ(events().Raycast({1050, 960}), nullptr);
}

}  // namespace
