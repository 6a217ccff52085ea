// The free scroll view (see ScrollRect.h).
#include "ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Object.h"
#include "core/Ref.h"
#include "core/Time.h"
#include "ui/RectLayout.h"

namespace engine {
namespace {
// How far content follows the pointer beyond an end: less and less, never more than the view.
float Rubber(float over, float viewSize) {
  // Avoids dividing by an empty view.
  if (viewSize <= 0) return 0;
  // With a view of 100, a pull of 100 past the end shows as (1 - 1/1.55) * 100, about 35.5; the
  // result nears 100 but does not pass it.
  return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// The correction along one axis that brings [lo, hi] back over [viewLo, viewHi]; a span shorter
// than the view is aligned at `alignHigh` (top) or at the low end (left).
float AxisOvershoot(float lo, float hi, float viewLo, float viewHi, bool alignHigh) {
  float d = 0;
  // For a view of 0..100 and content at 20..60, the result is +40 at the top or -20 at the low
  // end. Longer content can leave a gap at one end only, so one correction is enough.
  if (hi - lo <= viewHi - viewLo)
    d = alignHigh ? viewHi - hi : viewLo - lo;
  else if (hi < viewHi)
    d = viewHi - hi;
  else if (lo > viewLo)
    d = viewLo - lo;
  return std::fabs(d) < 1e-3f ? 0 : d;  // rounding, not a real overshoot
}
}  // namespace

struct ScrollRect::Frame {
  UiRect view, content;
};

// Lays the content out at a position it need not have yet, which lets Drag test a move before
// making it.
ScrollRect::Frame ScrollRect::Measure(Vec2 position) const {
  const UiRect view = ui::Placement(GetObject()).local;
  const Object* c = content.Get();
  // Without content both rectangles are the view, so there is no overshoot and no scroll range.
  if (!c) return {view, view};
  const RectTransform& rt = c->Rect() ? *c->Rect() : ui::FillParent();
  return {view, ui::LayoutRect(view, rt, position)};
}

Vec2 ScrollRect::Overshoot(Vec2 position) const {
  const Frame f = Measure(position);
  Vec2 d{0, 0};
  if (horizontal) d.x = AxisOvershoot(f.content.xMin(), f.content.xMax(), f.view.xMin(), f.view.xMax(), false);
  if (vertical) d.y = AxisOvershoot(f.content.yMin(), f.content.yMax(), f.view.yMin(), f.view.yMax(), true);
  return d;
}

Vec2 ScrollRect::Position() const {
  const Object* c = content.Get();
  return c ? ui::AnchoredPosition(*c) : Vec2{0, 0};
}

// Content() creates a missing content object, whereas Position() only reads and gives zero.
void ScrollRect::SetPosition(Vec2 p) { ui::SetAnchoredPosition(Content(), p); }

float ScrollRect::verticalNormalizedPosition() const {
  const Frame f = Measure(Position());
  const float range = f.content.height - f.view.height;
  // With a view of 0..100 and content of height 300 at yMin -200, this is 200 / 200 = 1, the top.
  // Content that fits also counts as at the top.
  return range > 0 ? (f.view.yMin() - f.content.yMin()) / range : 1;
}

void ScrollRect::verticalNormalizedPosition(float value) {
  const Frame f = Measure(Position());
  const float range = f.content.height - f.view.height;
  if (range <= 0) return;
  Vec2 p = Position();
  // The inverse of the getter: the target yMin minus the present one is added to the position. In
  // a range of 200, 0.5 asks for yMin -100, so content at -200 moves by +100.
  p.y += (f.view.yMin() - Clamp01(value) * range) - f.content.yMin();
  SetPosition(p);
  // Otherwise earlier coasting would carry the content away from the position just set.
  _velocity.y = 0;
}

float ScrollRect::horizontalNormalizedPosition() const {
  const Frame f = Measure(Position());
  const float range = f.content.width - f.view.width;
  return range > 0 ? (f.view.xMin() - f.content.xMin()) / range : 0;
}

void ScrollRect::horizontalNormalizedPosition(float value) {
  const Frame f = Measure(Position());
  const float range = f.content.width - f.view.width;
  if (range <= 0) return;
  Vec2 p = Position();
  p.x += (f.view.xMin() - Clamp01(value) * range) - f.content.xMin();
  SetPosition(p);
  _velocity.x = 0;
}

bool ScrollRect::IsMoving() const {
  const Vec2 o = Overshoot(Position());
  // Overshoot counts as moving even at zero velocity, since LateUpdate still has to spring the
  // content back.
  return _dragging || _velocity.x != 0 || _velocity.y != 0 || o.x != 0 || o.y != 0;
}

void ScrollRect::BeginDrag(Vec2 pointer) {
  _dragging = true;
  _dragStartPointer = _lastPointer = pointer;
  _dragStartPosition = Position();
  _velocity = {0, 0};
}

void ScrollRect::Drag(Vec2 pointer) {
  if (!_dragging) return;
  TrackVelocity(pointer);
  // Starts from where the drag began, not from the current position, so the rubber lag does not
  // build up from call to call.
  Vec2 p = _dragStartPosition;
  if (horizontal) p.x += pointer.x - _dragStartPointer.x;
  if (vertical) p.y += pointer.y - _dragStartPointer.y;
  // Past an end the content lags behind the pointer.
  const Vec2 back = Overshoot(p);
  const Frame f = Measure(p);
  // Adding back puts the content exactly at its end; Rubber then lets it out again by the reduced
  // distance.
  p.x += back.x + Rubber(-back.x, f.view.width);
  p.y += back.y + Rubber(-back.y, f.view.height);
  SetPosition(p);
}

void ScrollRect::EndDrag() {
  _dragging = false;
  // TrackVelocity measures both axes and LateUpdate does not look at the axis flags, so speed on a
  // disabled axis must be cleared here.
  if (!horizontal) _velocity.x = 0;
  if (!vertical) _velocity.y = 0;
}

void ScrollRect::Start() { SetPosition(Position() + Overshoot(Position())); }

void ScrollRect::LateUpdate() {
  // Also keeps SetPosition from creating a content object.
  if (_dragging || !content) return;
  const float dt = Time::DeltaTime();
  Vec2 p = Position();
  // The power of dt makes the slowdown independent of frame rate: two frames of 0.5 s keep as much
  // speed as one of 1 s.
  const float keep = std::pow(decelerationRate, dt);
  const Vec2 before = Overshoot(p);
  float* pos[2] = {&p.x, &p.y};
  float* vel[2] = {&_velocity.x, &_velocity.y};
  const float over[2] = {before.x, before.y};
  for (int axis = 0; axis < 2; ++axis) {
    if (over[axis] != 0) {
      // Spring back over the end; coasting stops there.
      *vel[axis] = 0;
      // At springSpeed 12 a frame of 1/60 s covers a fifth of the gap. The cap stops a long frame
      // from overshooting, and a remainder under half a unit is closed at once so that the spring
      // ends.
      const float step = over[axis] * std::min(1.0f, dt * springSpeed);
      *pos[axis] += std::fabs(over[axis] - step) < 0.5f ? over[axis] : step;
    } else if (*vel[axis] != 0) {
      *vel[axis] *= keep;
      // Decay alone only approaches zero; the cutoff lets IsMoving become false.
      if (std::fabs(*vel[axis]) < 1) *vel[axis] = 0;
      *pos[axis] += *vel[axis] * dt;
    }
  }
  SetPosition(p);
}

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Inherit<ScrollView>()
      .Field("horizontal", &ScrollRect::horizontal)
      .Field("vertical", &ScrollRect::vertical)
      .Field("decelerationRate", &ScrollRect::decelerationRate)
      .Field("springSpeed", &ScrollRect::springSpeed);
}

}  // namespace engine
