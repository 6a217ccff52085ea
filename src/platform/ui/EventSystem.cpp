// The pointer and keyboard side of the user interface (see EventSystem.h).
#include "ui/EventSystem.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/DrawOrder.h"
#include "ui/Graphic.h"
#include "ui/InputField.h"
#include "ui/ScrollView.h"
#include "ui/Selectable.h"

namespace engine {
namespace {
// Tests only whether the components are enabled; whether the object is active was settled by
// CollectElements. An enabled Selectable catches the pointer even without a raycastTarget graphic.
bool CatchesPointer(const Object& o) {
  for (auto* g : o.GetComponents<Graphic>())
    if (g->Enabled() && g->raycastTarget) return true;
  for (auto* s : o.GetComponents<Selectable>())
    if (s->Enabled()) return true;
  auto* view = o.GetComponent<ScrollView>();
  return view && view->Enabled();
}

template <class T>
T* NearestEnabled(Object* o) {
  for (; o; o = o->Parent())
    for (T* t : o->GetComponents<T>())
      if (t->IsActiveAndEnabled()) return t;
  return nullptr;
}
}  // namespace

EventSystem& EventSystem::Current() {
  World* w = World::Current();
  if (!w) throw std::logic_error("EventSystem::Current: no world is running");
  return Of(*w);
}

InputField* EventSystem::FocusedField() const {
  Object* o = _selected.Get();
  if (!o) return nullptr;
  InputField* f = o->GetComponent<InputField>();
  return f && f->IsPressable() ? f : nullptr;
}

Object* EventSystem::Raycast(Vec2 p) const {
  const auto elements = ui::CollectElements(_world);
  // Walks the drawing order backwards, so the element drawn last wins.
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (CatchesPointer(*it->object) && it->Shows(p)) return it->object;
  return nullptr;
}

Selectable* EventSystem::SelectableAt(Vec2 p) const { return NearestEnabled<Selectable>(Raycast(p)); }

ScrollView* EventSystem::Dragging() const { return _drag.Get(); }

void EventSystem::TakeInput() {
  _tookPress = false;
  const InputFrame& in = _world.Input();
  if (in.pointerDown)
    PointerDown(in.pointerPosition);
  else if (_pointerCaptured && in.pointerHeld)
    PointerMove(in.pointerPosition);
  // Runs after the press is handled, so a press and release that arrive in one frame still make a
  // complete tap.
  if (_pointerCaptured && !in.pointerHeld) PointerUp();
  // The focus is read after the pointer step, so this frame's text follows a selection changed by
  // this frame's press. Enter comes last and submits with that text included.
  if (InputField* f = FocusedField()) {
    if (in.backspace) f->Backspace();
    if (!in.text.empty()) f->Type(in.text);
    if (in.KeyDown(Key::Enter)) f->Submit();
  }
}

void EventSystem::PointerDown(Vec2 p) {
  // Must come before the fields below are overwritten: PointerUp still needs the old _moved to
  // decide whether the unfinished press counts as a tap.
  if (_pointerCaptured) PointerUp();  // the release was never seen
  _pointerCaptured = true;
  _downAt = p;
  _moved = false;
  Object* hit = Raycast(p);
  Selectable* target = NearestEnabled<Selectable>(hit);
  ScrollView* view = NearestEnabled<ScrollView>(hit);
  // The press waits for the release only if the selectable lies inside the view. When the view
  // sits inside a selectable instead, that selectable is pressed at once.
  if (view && (!target || target->GetObject().IsDescendantOf(&view->GetObject()))) {
    _drag.Reset(view);
    _deferred.Reset(target);
    view->BeginDrag(p);
    _tookPress = true;
    return;
  }
  if (target)
    _tookPress = target->Press();  // ignored when not pressable
  else
    _selected.Reset(nullptr);
}

void EventSystem::PointerMove(Vec2 p) {
  const Vec2 d = p - _downAt;
  // Measured in a straight line from the press point: an offset of (12, 16) is exactly 20 and
  // still a tap, (15, 20) is 25 and a drag. Moving back does not restore the tap, as _moved stays
  // set until the next press.
  if (std::hypot(d.x, d.y) > kDragThreshold) {
    _moved = true;
    _deferred.Reset(nullptr);
  }
  // The view follows the pointer from the first move, even below the threshold.
  if (ScrollView* view = _drag.Get()) view->Drag(p);
}

void EventSystem::PointerUp() {
  _pointerCaptured = false;
  // Both references are read and cleared before EndDrag and Press run, so operations started by
  // the tap find no drag in progress.
  ScrollView* view = _drag.Get();
  Selectable* tap = _moved ? nullptr : _deferred.Get();
  _drag.Reset(nullptr);
  _deferred.Reset(nullptr);
  if (view) view->EndDrag();
  if (tap)
    tap->Press();
  else if (view && !_moved)
    _selected.Reset(nullptr);  // a tap on the view's background
}

}  // namespace engine
