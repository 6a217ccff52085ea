// GridLayoutGroup: places the active children of its object in cells of one size, row by row
// (or column by column), from a start corner, with spacing between cells. The children's
// rectangles are anchored to the grid's top-left corner and sized to the cell. The layout is
// applied before drawing every frame, and at once by ApplyLayout().
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"
#include "ui/UiEnums.h"

namespace engine {

class GridLayoutGroup : public Component {
 public:
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  GridCorner startCorner = GridCorner::UpperLeft;
  GridAxis startAxis = GridAxis::Horizontal;                // Horizontal: fill a row, then the next
  TextAlignment childAlignment = TextAlignment::UpperLeft;  // where the block of cells sits
  GridConstraint constraint = GridConstraint::Flexible;     // Flexible: as many cells as fit
  int constraintCount = 2;
  bool fitHeight = false;  // sets the grid's own height to that of its rows (for scrolling strips)

  void ApplyLayout();
  // Columns and rows the layout uses for a number of children.
  void CellCounts(int childCount, int& columns, int& rows) const;

  void Start() override { ApplyLayout(); }
  void LateUpdate() override { ApplyLayout(); }
  static void Reflect(TypeBuilder<GridLayoutGroup>& t);
};

}  // namespace engine
