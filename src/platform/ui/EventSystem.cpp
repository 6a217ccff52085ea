// The pointer and keyboard side of the user interface (see EventSystem.h).
#include "ui/EventSystem.h"

#include <cmath>
#include <stdexcept>

#include "ui/DrawOrder.h"
#include "ui/ScrollView.h"
#include "ui/InputField.h"
#include "ui/Selectable.h"

namespace engine {
namespace {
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
  Object* o = selected_.Get();
  if (!o) return nullptr;
  InputField* f = o->GetComponent<InputField>();
  return f && f->IsPressable() ? f : nullptr;
}

Object* EventSystem::Raycast(Vec2 p) const {
  const auto elements = ui::CollectElements(world_);
  for (auto it = elements.rbegin(); it != elements.rend(); ++it)
    if (CatchesPointer(*it->object) && it->Shows(p)) return it->object;
  return nullptr;
}

Selectable* EventSystem::SelectableAt(Vec2 p) const { return NearestEnabled<Selectable>(Raycast(p)); }

ScrollView* EventSystem::Dragging() const { return drag_.Get(); }

void EventSystem::TakeInput() {
  tookPress_ = false;
  const InputFrame& in = world_.Input();
  if (in.pointerDown)
    PointerDown(in.pointerPosition);
  else if (pointerCaptured_ && in.pointerHeld)
    PointerMove(in.pointerPosition);
  if (pointerCaptured_ && !in.pointerHeld) PointerUp();
  if (InputField* f = FocusedField()) {
    if (in.backspace) f->Backspace();
    if (!in.text.empty()) f->Type(in.text);
    if (in.KeyDown(Key::Enter)) f->Submit();
  }
}

void EventSystem::PointerDown(Vec2 p) {
  if (pointerCaptured_) PointerUp();  // the release was never seen
  pointerCaptured_ = true;
  downAt_ = p;
  moved_ = false;
  Object* hit = Raycast(p);
  Selectable* target = NearestEnabled<Selectable>(hit);
  ScrollView* view = NearestEnabled<ScrollView>(hit);
  if (view && (!target || target->GetObject().IsDescendantOf(&view->GetObject()))) {
    drag_.Reset(view);
    deferred_.Reset(target);
    view->BeginDrag(p);
    tookPress_ = true;
    return;
  }
  if (target)
    tookPress_ = target->Press();  // ignored when not pressable
  else
    selected_.Reset(nullptr);
}

void EventSystem::PointerMove(Vec2 p) {
  const Vec2 d = p - downAt_;
  if (std::hypot(d.x, d.y) > kDragThreshold) {
    moved_ = true;
    deferred_.Reset(nullptr);
  }
  if (ScrollView* view = drag_.Get()) view->Drag(p);
}

void EventSystem::PointerUp() {
  pointerCaptured_ = false;
  ScrollView* view = drag_.Get();
  Selectable* tap = moved_ ? nullptr : deferred_.Get();
  drag_.Reset(nullptr);
  deferred_.Reset(nullptr);
  if (view) view->EndDrag();
  if (tap)
    tap->Press();
  else if (view && !moved_)
    selected_.Reset(nullptr);  // a tap on the view's background
}

}  // namespace engine
