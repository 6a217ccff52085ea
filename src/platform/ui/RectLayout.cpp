// Where a UI object's rectangle lies (see RectLayout.h).
#include "ui/RectLayout.h"

#include <algorithm>
#include <cmath>

#include "core/Angles.h"
#include "ui/Canvas.h"

namespace engine {
namespace {}

// Works out where an object's rectangle lies on the canvas. Placement climbs the parents to a root
// canvas or the top of the tree, then ChildPlacement works back down, with LayoutRect giving each
// rectangle before rotation and scale are applied to the axes. Sizes, bounds and point tests are
// read from the resulting UiPlacement. No placement is cached, so a changed transform shows at the
// next call, at the cost of a walk through the ancestors.
UiRect UiRect::Intersect(const UiRect& o) const {
  const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
  const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
  // Rectangles that only share an edge count as not meeting; returning size 0 avoids negative
  // sizes.
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 UiPlacement::ToCanvas(Vec2 p) const { return origin + axisX * p.x + axisY * p.y; }

bool UiPlacement::ToLocal(Vec2 c, Vec2& out) const {
  // Inverts the 2 x 2 matrix of the axes. Its determinant is near 0 when the axes have collapsed,
  // and then out is left untouched.
  const float det = axisX.x * axisY.y - axisY.x * axisX.y;
  if (std::fabs(det) < 1e-12f) return false;
  const Vec2 d = c - origin;
  out = {(d.x * axisY.y - axisY.x * d.y) / det, (axisX.x * d.y - d.x * axisX.y) / det};
  return true;
}

bool UiPlacement::Contains(Vec2 c) const {
  Vec2 p;
  // Testing in local space keeps the test exact for a rotated rectangle, where Bounds() would also
  // take in its empty corners.
  return ToLocal(c, p) && local.Contains(p);
}

void UiPlacement::Corners(Vec2 out[4]) const {
  out[0] = ToCanvas({local.xMin(), local.yMin()});
  out[1] = ToCanvas({local.xMin(), local.yMax()});
  out[2] = ToCanvas({local.xMax(), local.yMax()});
  out[3] = ToCanvas({local.xMax(), local.yMin()});
}

UiRect UiPlacement::Bounds() const {
  Vec2 c[4];
  Corners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  // All four corners are compared, because rotation or a negative scale can make any of them the
  // extreme one.
  for (auto& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace ui {

UiRect LayoutRect(const UiRect& parent, const RectTransform& r, Vec2 anchoredPosition) {
  const Vec2 aMin{parent.x + parent.width * r.anchorMin.x, parent.y + parent.height * r.anchorMin.y};
  const Vec2 aMax{parent.x + parent.width * r.anchorMax.x, parent.y + parent.height * r.anchorMax.y};
  // Anchors 0 to 1 in a parent 1080 wide with sizeDelta.x -40 give a width of 1040; with a centred
  // pivot at anchored position 0, the left edge then lies 20 in from the parent's.
  const Vec2 size{aMax.x - aMin.x + r.sizeDelta.x, aMax.y - aMin.y + r.sizeDelta.y};
  const Vec2 pivotAt{aMin.x + (aMax.x - aMin.x) * r.pivot.x + anchoredPosition.x,
                     aMin.y + (aMax.y - aMin.y) * r.pivot.y + anchoredPosition.y};
  return {pivotAt.x - size.x * r.pivot.x, pivotAt.y - size.y * r.pivot.y, size.x, size.y};
}

const RectTransform& FillParent() {
  static const RectTransform fill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}};
  return fill;
}

UiPlacement CanvasPlacement() {
  UiPlacement p;
  p.local = {-kReferenceWidth / 2, -kReferenceHeight / 2, kReferenceWidth, kReferenceHeight};
  // Local coordinates run from -540 to 540 and -960 to 960, so this origin puts the lower-left
  // corner at canvas (0, 0).
  p.origin = {kReferenceWidth / 2, kReferenceHeight / 2};
  return p;
}

UiPlacement ChildPlacement(const UiPlacement& parent, const Object& child) {
  const RectTransform& rt = child.Rect() ? *child.Rect() : FillParent();
  const UiRect r = LayoutRect(parent.local, rt, AnchoredPosition(child));
  const Vec2 pivotInParent{r.x + r.width * rt.pivot.x, r.y + r.height * rt.pivot.y};
  UiPlacement p;
  // Expressed relative to the pivot, so the rotation and scale below act around it.
  p.local = {-r.width * rt.pivot.x, -r.height * rt.pivot.y, r.width, r.height};
  p.origin = parent.ToCanvas(pivotInParent);
  const float a = child.LocalEulerAngles().z * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  // Rotates the parent's axes, then scales each by the child's own scale: at 90 degrees the x axis
  // becomes the parent's y axis, and the y axis its negative x axis.
  p.axisX = (parent.axisX * c + parent.axisY * s) * child.localScale.x;
  p.axisY = (parent.axisX * -s + parent.axisY * c) * child.localScale.y;
  return p;
}

UiPlacement Placement(const Object& o) {
  // Checked before the parent, so that nothing above a root canvas affects the placement.
  if (Canvas::IsRootCanvas(o)) return CanvasPlacement();
  const Object* parent = o.Parent();
  return ChildPlacement(parent ? Placement(*parent) : CanvasPlacement(), o);
}

UiRect CanvasRect(const Object& o) { return Placement(o).Bounds(); }

Vec2 RectSize(const Object& o) { return Placement(o).local.Size(); }

Vec2 SizeAsSet(const Object& o) { return o.Rect() ? o.Rect()->sizeDelta : FillParent().sizeDelta; }

void SetSize(Object& o, Vec2 size) { o.EnsureRect().sizeDelta = size; }

Vec2 AnchoredPosition(const Object& o) { return {o.localPosition.x, o.localPosition.y}; }

void SetAnchoredPosition(Object& o, Vec2 p) {
  o.localPosition.x = p.x;
  o.localPosition.y = p.y;
}

}  // namespace ui
}  // namespace engine
