// The horizontal paging scroll view (see HorizontalScrollSnap.h).
#include "ui/HorizontalScrollSnap.h"

#include <stddef.h>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "core/Ref.h"
#include "core/Time.h"
#include "core/World.h"
#include "ui/RectLayout.h"

namespace engine {
namespace {
// Pages lie side by side in a content object whose resting offset is minus the page index times
// the view's width. Distribute sizes and places them; a drag moves the offset directly, and its
// release picks a page that Settle records and Update glides to. LateUpdate lays the pages out
// again when the view's size or the page count has changed. The _dragging and _gliding flags
// decide what may move the content, so a drag stops a glide.
constexpr float kOverscrollResistance = 0.35f;  // how far the content follows past the first or last page
}

void HorizontalScrollSnap::Start() {
  Distribute();
  // An out-of-range startingPage is brought into range. Settle announces the page only if it
  // differs from _current, which begins at 0.
  if (PageCount() > 0) Settle(std::clamp(startingPage, 0, PageCount() - 1), true);
}

void HorizontalScrollSnap::AddPage(Object* page) {
  if (!page) throw std::invalid_argument("HorizontalScrollSnap on '" + GetObject().Path() + "': AddPage of no object");
  page->SetParent(&Content(), false);
  // Lays out at once, so the new page has its size and place without waiting for LateUpdate.
  Distribute();
}

int HorizontalScrollSnap::PageCount() const {
  const Object* c = content.Get();
  return c ? static_cast<int>(c->ChildCount()) : 0;
}

Object* HorizontalScrollSnap::Page(int index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return content.Get()->Child(static_cast<size_t>(index));
}

float HorizontalScrollSnap::PageWidth() const { return ui::RectSize(GetObject()).x; }

float HorizontalScrollSnap::ContentOffset() const {
  const Object* c = content.Get();
  return c ? c->localPosition.x : 0;
}

void HorizontalScrollSnap::SetOffset(float x) { Content().localPosition.x = x; }

int HorizontalScrollSnap::NearestPage() const {
  const float w = PageWidth();
  const int n = PageCount();
  // Guards the division by the width and the clamp, whose upper bound would be -1 without pages.
  if (n == 0 || w <= 0) return 0;
  // The offset is negative to the right of page 0, hence the sign: -1700 at width 1080 gives 1.57,
  // so page 2.
  return std::clamp(static_cast<int>(std::lround(-ContentOffset() / w)), 0, n - 1);
}

int HorizontalScrollSnap::CurrentPage() const { return _dragging ? NearestPage() : _current; }

void HorizontalScrollSnap::GoToPage(int index, bool instant) {
  if (index < 0 || index >= PageCount())
    throw std::out_of_range("HorizontalScrollSnap on '" + GetObject().Path() + "': no page " + std::to_string(index) +
                            " (it has " + std::to_string(PageCount()) + ")");
  // Ends a drag in progress; later Drag and EndDrag calls return early until the next BeginDrag.
  _dragging = false;
  Settle(index, instant);
}

void HorizontalScrollSnap::NextPage() {
  if (_current + 1 < PageCount()) GoToPage(_current + 1);
}

void HorizontalScrollSnap::PreviousPage() {
  if (_current > 0) GoToPage(_current - 1);
}

void HorizontalScrollSnap::Settle(int page, bool instant) {
  // Compared before _current is overwritten. The signal comes last, so a handler that calls
  // GoToPage finds the state complete; for a glide it is raised at the start, not on arrival.
  const bool changed = page != _current;
  _current = page;
  _gliding = !instant;
  if (instant) SetOffset(-static_cast<float>(page) * PageWidth());
  if (changed) onPageChanged(page);
}

void HorizontalScrollSnap::BeginDrag(Vec2 pointer) {
  _dragging = true;
  _gliding = false;
  _dragStartPointer = _lastPointer = pointer;
  _dragStartOffset = ContentOffset();
  _dragStartPage = _current;
  _velocity = {0, 0};
}

void HorizontalScrollSnap::Drag(Vec2 pointer) {
  if (!_dragging) return;
  TrackVelocity(pointer);
  // Measured from the start of the drag rather than summed step by step, so the resistance below
  // applies once to the whole overshoot and moving back retraces the same path.
  float x = _dragStartOffset + (pointer.x - _dragStartPointer.x);
  // The offset of the last page: three pages of 1080 give -2160, and a pull to -2260 then shows as
  // -2160 - 100 * 0.35 = -2195.
  const float minX = -std::max(0, PageCount() - 1) * PageWidth();
  if (x > 0) x *= kOverscrollResistance;
  if (x < minX) x = minX + (x - minX) * kOverscrollResistance;
  SetOffset(x);
}

void HorizontalScrollSnap::EndDrag() {
  if (!_dragging) return;
  _dragging = false;
  if (PageCount() == 0) return;
  int page = NearestPage();
  // A flick counts only if the nearest page is still the starting one; otherwise a fast drag past
  // the halfway point would move on by two pages. Leftward motion has negative velocity and leads
  // to the next page.
  if (std::fabs(_velocity.x) > swipeVelocity && page == _dragStartPage)
    page = std::clamp(_dragStartPage + (_velocity.x < 0 ? 1 : -1), 0, PageCount() - 1);
  Settle(page, false);
}

void HorizontalScrollSnap::Update() {
  if (_dragging || !_gliding) return;
  const float target = -static_cast<float>(_current) * PageWidth();
  const float x = ContentOffset();
  // The cap at 1 prevents overshooting on a long frame: at speed 12, a frame of 0.05 s covers 0.6
  // of the distance, while 0.1 s would cover 1.2.
  const float next = x + (target - x) * std::min(1.0f, Time::DeltaTime() * snapSpeed);
  // Steps that are fractions of the remainder approach the target ever more slowly, so the last
  // half unit is jumped.
  if (std::fabs(target - next) < 0.5f) {
    SetOffset(target);
    _gliding = false;
  } else {
    SetOffset(next);
  }
}

void HorizontalScrollSnap::LateUpdate() {
  if (ui::RectSize(GetObject()) != _laidOutSize || PageCount() != _laidOutPages) {
    Distribute();
    // The resting offset depends on the width, so it is set anew; during a drag or glide, Drag or
    // Update sets it.
    if (!_dragging && !_gliding) SetOffset(-static_cast<float>(_current) * PageWidth());
  }
}

void HorizontalScrollSnap::Distribute() {
  const Vec2 size = ui::RectSize(GetObject());
  const int n = PageCount();
  Object& c = Content();
  RectTransform& cr = c.EnsureRect();
  // With anchor and pivot both at the left middle, localPosition.x is the distance of the
  // content's left edge from its parent's left edge.
  cr.anchorMin = cr.anchorMax = {0, 0.5f};
  cr.pivot = {0, 0.5f};
  cr.sizeDelta = {size.x * static_cast<float>(n), size.y};
  c.localPosition.y = 0;
  for (int i = 0; i < n; ++i) {
    Object& page = *c.Child(static_cast<size_t>(i));
    RectTransform& r = page.EnsureRect();
    r.anchorMin = r.anchorMax = {0, 0.5f};
    r.sizeDelta = size;
    // Allows for each page's own pivot: page 1 at width 1080 with a centred pivot gets x = 1620.
    ui::SetAnchoredPosition(page, {size.x * (static_cast<float>(i) + r.pivot.x), size.y * (r.pivot.y - 0.5f)});
  }
  _laidOutSize = size;
  _laidOutPages = n;
  // Keeps the index valid when pages have gone, and at 0 when none are left.
  if (_current >= n) _current = std::max(0, n - 1);
}

void HorizontalScrollSnap::Reflect(TypeBuilder<HorizontalScrollSnap>& t) {
  t.Inherit<ScrollView>()
      .Field("startingPage", &HorizontalScrollSnap::startingPage)
      .Field("snapSpeed", &HorizontalScrollSnap::snapSpeed)
      .Field("swipeVelocity", &HorizontalScrollSnap::swipeVelocity)
      .Operation("NextPage", &HorizontalScrollSnap::NextPage)
      .Operation("PreviousPage", &HorizontalScrollSnap::PreviousPage);
}

}  // namespace engine
