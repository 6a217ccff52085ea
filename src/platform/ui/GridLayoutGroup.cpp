// The grid layout (see GridLayoutGroup.h).
#include "ui/GridLayoutGroup.h"

#include <stddef.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "ui/RectLayout.h"

namespace engine {
namespace {
// Places a grid's children in cells of equal size. CellCounts turns the constraint, or the room in
// the rectangle, into columns and rows; ApplyLayout gathers the children, sets the grid's own
// height if asked, and then writes anchors, size and position into each child. No result is kept
// between calls, so each run starts afresh from the present children and fields.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }

// How many cells of `cell` with `gap` fit in `length` (at least 1).
int Fit(float length, float cell, float gap) {
  // Without a positive step from cell to cell the division below would fail or turn negative; this
  // large count stands for "no limit" and CellCounts clamps it to the number of children.
  if (cell + gap <= 0) return 1 << 20;
  // A line of k cells has only k - 1 gaps, hence the extra gap: length 320, cell 100 and gap 10
  // give 330 / 110 = 3. The 0.001 keeps rounding from losing a cell that fits exactly.
  return std::max(1, static_cast<int>(std::floor((length + gap + 0.001f) / (cell + gap))));
}
}  // namespace

void GridLayoutGroup::CellCounts(int n, int& columns, int& rows) const {
  const Vec2 size = ui::RectSize(GetObject());
  int countX = 1, countY = 1;
  if (constraint == GridConstraint::FixedColumnCount) {
    countX = std::max(1, constraintCount);
    countY = std::max(1, CeilDiv(n, countX));
  } else if (constraint == GridConstraint::FixedRowCount) {
    countY = std::max(1, constraintCount);
    countX = std::max(1, CeilDiv(n, countY));
  } else {
    countX = Fit(size.x, cellSize.x, spacing.x);
    countY = Fit(size.y, cellSize.y, spacing.y);
  }
  // Trims both counts to what n children need, so that the block being aligned has no empty lines:
  // 5 children with room for 3 by 4 cells, filled by rows, give 3 columns and 2 rows.
  if (startAxis == GridAxis::Horizontal) {
    columns = std::clamp(countX, 1, std::max(1, n));
    rows = std::clamp(countY, 1, std::max(1, CeilDiv(n, countX)));
  } else {
    rows = std::clamp(countY, 1, std::max(1, n));
    columns = std::clamp(countX, 1, std::max(1, CeilDiv(n, countY)));
  }
}

void GridLayoutGroup::ApplyLayout() {
  Object& grid = GetObject();
  std::vector<Object*> cells;
  for (auto& ch : grid.Children())
    if (ch->ActiveSelf() && !ch->IsDestroyRequested()) cells.push_back(ch.get());
  const int n = static_cast<int>(cells.size());
  int columns = 1, rows = 1;
  CellCounts(n, columns, rows);
  const bool byRow = startAxis == GridAxis::Horizontal;
  const int perLine = byRow ? columns : rows;
  const int usedRows = byRow ? CeilDiv(n, columns) : std::min(rows, std::max(1, n));

  // Only with equal vertical anchors is sizeDelta.y the whole height. This comes before the size
  // is read below, so the alignment sees the new height: 5 children in 2 columns, 100 high with
  // spacing 10, give 3 * 100 + 2 * 10 = 320.
  if (fitHeight && grid.Rect() && grid.Rect()->anchorMin.y == grid.Rect()->anchorMax.y)
    grid.Rect()->sizeDelta.y = usedRows * cellSize.y + std::max(0, usedRows - 1) * spacing.y;
  if (n == 0) return;

  const Vec2 size = ui::RectSize(grid);
  const float blockW = columns * cellSize.x + (columns - 1) * spacing.x;
  const float blockH = rows * cellSize.y + (rows - 1) * spacing.y;
  const int align = static_cast<int>(childAlignment);
  // Value 5 gives column 2 and row 1, so the block starts after all of the spare width and half of
  // the spare height.
  const int alignColumn = align % 3, alignRow = align / 3;  // the alignments run row by row from the top
  const float startX = (size.x - blockW) * 0.5f * static_cast<float>(alignColumn);
  const float startY = (size.y - blockH) * 0.5f * static_cast<float>(alignRow);

  for (int i = 0; i < n; ++i) {
    int cx = byRow ? i % perLine : i / perLine;
    int cy = byRow ? i / perLine : i % perLine;
    // Mirrors the index inside the block: with 3 columns, column 0 becomes 2.
    if (startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight) cx = columns - 1 - cx;
    if (startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight) cy = rows - 1 - cy;
    Object& cell = *cells[static_cast<size_t>(i)];
    RectTransform& r = cell.EnsureRect();
    r.anchorMin = r.anchorMax = {0, 1};
    r.sizeDelta = cellSize;
    const float left = startX + cx * (cellSize.x + spacing.x);
    const float top = startY + cy * (cellSize.y + spacing.y);
    // The position is that of the pivot, and y grows upwards while top counts downwards: left 110,
    // top 0, a 100 x 100 cell and a centred pivot give (160, -50).
    ui::SetAnchoredPosition(cell, {left + r.pivot.x * cellSize.x, -(top + (1 - r.pivot.y) * cellSize.y)});
  }
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
  t.Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("spacing", &GridLayoutGroup::spacing)
      .Field("startCorner", &GridLayoutGroup::startCorner)
      .Field("startAxis", &GridLayoutGroup::startAxis)
      .Field("childAlignment", &GridLayoutGroup::childAlignment)
      .Field("constraint", &GridLayoutGroup::constraint)
      .Field("constraintCount", &GridLayoutGroup::constraintCount)
      .Field("fitHeight", &GridLayoutGroup::fitHeight);
}

}  // namespace engine
