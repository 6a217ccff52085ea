// Grid layout: cells of one size with spacing, from a start corner and along a start axis.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/GridLayoutGroup.h"
#include "ui/RectLayout.h"

using namespace engine;

namespace {

class GridLayoutTest : public uitest::UiTest {
 protected:
  // A 700 x 500 grid at the canvas's bottom-left corner with five cells.
  GridLayoutGroup* MakeGrid() {
    // Anchor and pivot are both at (0, 0), so positions inside the grid equal canvas positions and
    // the expected numbers need no offset.
    Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Grid", "rect": { "anchor": [0, 0], "pivot": [0, 0], "size": [700, 500] },
        "components": [ { "type": "GridLayoutGroup", "cellSize": [200, 100], "spacing": [30, 20] } ],
        "children": [ { "name": "0" }, { "name": "1" }, { "name": "2" }, { "name": "3" }, { "name": "4" } ] } ] } ] })");
    return w.FindComponent<GridLayoutGroup>("Grid");
  }
  // The lower-left corner of each cell, in canvas units.
  std::vector<Vec2> Corners() {
    std::vector<Vec2> out;
    // Inactive children are included, so an index into the result is also the child's index.
    for (auto& c : w.Find("Grid")->Children()) {
      const UiRect r = ui::CanvasRect(*c);
      // A non-fatal check, as a fatal one cannot be used in a function that returns a value. It
      // shows that the canvas rectangle has the size the layout gave.
      EXPECT_EQ(r.Size(), (ui::RectSize(*c)));
      out.push_back({r.x, r.y});
    }
    return out;
  }
};

// The start corner changes the order of filling, not where the block of cells lies: from the lower
// left, the first row is at 280 and the second at 400, still against the top. A fixed column count
// may run past the grid: the fifth cell of the strip is at 500 - 100 - 4 * 120 = -80.
TEST_F(GridLayoutTest, PlacesChildrenInCellsWithSpacing) {
  GridLayoutGroup* grid = MakeGrid();
  struct Case {
    const char* what;
    GridCorner corner;
    GridAxis axis;
    GridConstraint constraint;
    // The number of columns or rows for the fixed constraints; the flexible cases leave it at 0.
    int count;
    std::vector<Vec2> corners;
  };
  // Three 200-wide cells with 30 between them fit in 700; rows are 100 high, 20 apart, from the top (500).
  const Case cases[] = {
      {"rows from the upper left",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::Flexible,
       0,
       {{0, 400}, {230, 400}, {460, 400}, {0, 280}, {230, 280}}},
      {"rows from the upper right",
       GridCorner::UpperRight,
       GridAxis::Horizontal,
       GridConstraint::Flexible,
       0,
       {{460, 400}, {230, 400}, {0, 400}, {460, 280}, {230, 280}}},
      {"rows from the lower left",
       GridCorner::LowerLeft,
       GridAxis::Horizontal,
       GridConstraint::Flexible,
       0,
       {{0, 280}, {230, 280}, {460, 280}, {0, 400}, {230, 400}}},
      {"two columns",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::FixedColumnCount,
       2,
       {{0, 400}, {230, 400}, {0, 280}, {230, 280}, {0, 160}}},
      {"one column: a strip",
       GridCorner::UpperLeft,
       GridAxis::Horizontal,
       GridConstraint::FixedColumnCount,
       1,
       {{0, 400}, {0, 280}, {0, 160}, {0, 40}, {0, -80}}},
      {"columns first, two rows",
       GridCorner::UpperLeft,
       GridAxis::Vertical,
       GridConstraint::FixedRowCount,
       2,
       {{0, 400}, {0, 280}, {230, 400}, {230, 280}, {460, 400}}},
  };
  for (const Case& c : cases) {
    // One grid serves all cases, so every setting is assigned each time and nothing carries over
    // from the case before.
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    grid->constraint = c.constraint;
    grid->constraintCount = c.count;
    grid->ApplyLayout();
    EXPECT_EQ(Corners(), c.corners) << c.what;
  }
}

TEST_F(GridLayoutTest, CellSizeSetAtRunTimeAndInactiveChildrenSkipped) {
  GridLayoutGroup* grid = MakeGrid();
  grid->cellSize = {700, 350};
  grid->spacing = {0, 0};
  // The inactive child takes no cell, so child 2 moves up into the second row.
  w.Find("Grid")->Child(1)->SetActive(false);
  w.Step();  // laid out before drawing
  const auto corners = Corners();
  // Cells as wide as the grid give one column: 500 - 350 = 150, then -200 for child 2, -550 for
  // child 3 and -900 for child 4. Child 1 is not checked, having no cell.
  EXPECT_EQ(corners[0], (Vec2{0, 150}));
  EXPECT_EQ(corners[2], (Vec2{0, -200}));
  EXPECT_EQ(corners[4], (Vec2{0, -900}));
  EXPECT_EQ(ui::RectSize(*w.Find("Grid")->Child(0)), (Vec2{700, 350}));
}

// Five cells in three columns need two rows, and their height replaces the 500 given in the
// description.
TEST_F(GridLayoutTest, FitHeightGrowsTheGridToItsRows) {
  GridLayoutGroup* grid = MakeGrid();
  grid->fitHeight = true;
  grid->ApplyLayout();
  EXPECT_EQ(ui::RectSize(*w.Find("Grid")).y, 220);  // two rows of 100 with 20 between
}

}  // namespace
