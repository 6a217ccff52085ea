// Rectangle layout of user-interface objects: where an object's rectangle lies, from its parent's
// rectangle and its own anchors, pivot, size and anchored position (the Unity-like rules), and
// how it maps onto the canvas (1080 x 1920 reference units, origin bottom left) once the scales
// and z rotations of it and its ancestors are applied.
#pragma once
#include "core/Object.h"
#include "core/Types.h"

namespace engine {

// An axis-aligned rectangle: lower-left corner and size.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 Size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // The overlap of two rectangles (empty, of size 0, when they do not meet).
  UiRect Intersect(const UiRect& o) const;
  friend bool operator==(const UiRect&, const UiRect&) = default;
};

// Where an object's rectangle is on the canvas. `local` is the rectangle in the object's own
// units, relative to its pivot; a local point p lands at origin + axisX * p.x + axisY * p.y.
struct UiPlacement {
  UiRect local;
  Vec2 origin{0, 0};  // the pivot on the canvas
  Vec2 axisX{1, 0};   // the object's x axis on the canvas (rotation and scale applied)
  Vec2 axisY{0, 1};

  Vec2 ToCanvas(Vec2 localPoint) const;
  // The local point under a canvas point; false when the placement is degenerate (scale 0).
  bool ToLocal(Vec2 canvasPoint, Vec2& localPoint) const;
  bool Contains(Vec2 canvasPoint) const;
  // Corners on the canvas: bottom left, top left, top right, bottom right.
  void Corners(Vec2 out[4]) const;
  // The axis-aligned bounds of the corners on the canvas.
  UiRect Bounds() const;
};

namespace ui {

constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;

// The child's rectangle in its parent's space: anchors are fractions of the parent rectangle,
// sizeDelta is added to the distance between the anchors (so with stretched anchors it is an
// inset when negative), and the pivot sits at the anchored position from the anchor point that
// the pivot interpolates between the anchors.
UiRect LayoutRect(const UiRect& parent, const RectTransform& rect, Vec2 anchoredPosition);

// The rectangle an object without a RectTransform is given: it fills its parent.
const RectTransform& FillParent();

// The whole canvas: its rectangle relative to its centre, the centre at (540, 960).
UiPlacement CanvasPlacement();
// A child's placement from its parent's placement.
UiPlacement ChildPlacement(const UiPlacement& parent, const Object& child);
// An object's placement: laid out from the nearest enclosing root canvas (an object under no
// canvas is laid out against the reference canvas all the same).
UiPlacement Placement(const Object& object);
// The object's rectangle on the canvas (axis-aligned bounds after scale and rotation).
UiRect CanvasRect(const Object& object);

// The rectangle's width and height in its own units (after stretched anchors, before scaling).
Vec2 RectSize(const Object& object);
// The width and height as set on the rectangle (its sizeDelta); the real size when the anchors
// coincide.
Vec2 SizeAsSet(const Object& object);
void SetSize(Object& object, Vec2 size);
// The anchored position is the local position (x, y).
Vec2 AnchoredPosition(const Object& object);
void SetAnchoredPosition(Object& object, Vec2 position);

}  // namespace ui
}  // namespace engine
