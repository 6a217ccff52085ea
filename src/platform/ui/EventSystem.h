// EventSystem: the pointer and keyboard side of the user interface, one per world
// (EventSystem::Of(world), made when the first canvas wakes). Once per frame, as the world's input
// step (before any Start or Update), it reads World::Input():
// a press goes to the topmost element under the pointer (the last drawn one that catches the
// pointer: a graphic with raycastTarget, a selectable or a scroll view), or rather to the
// pressable element on it or above it; an element that is not pressable swallows the press, and a
// press on nothing clears the selection. Presses inside a scroll view wait for the release, so a
// swipe that starts on a card drags the pages instead of pressing the card. Typed text goes to the
// focused input field. The selected element is the element last pressed. The game asks
// TookPress() whether this frame's press went to the interface rather than to it.
#pragma once
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Types.h"
#include "core/World.h"

namespace engine {

class ScrollView;
class InputField;
class Selectable;

class EventSystem : public System {
 public:
  static constexpr float kDragThreshold = 20;  // pointer travel (units) that turns a press into a drag

  explicit EventSystem(World& world) : _world(world) {}
  static EventSystem& Of(World& world) { return world.GetSystem<EventSystem>(); }
  // The event system of World::Current(); fails when no world runs.
  static EventSystem& Current();

  // The selected element: the element last pressed (none after a press on nothing).
  Object* SelectedObject() const { return _selected.Get(); }
  void SetSelectedObject(Object* object) { _selected.Reset(object); }
  // The selected element's input field, while it takes typing.
  InputField* FocusedField() const;

  // The topmost object under a canvas point that catches the pointer, or null.
  Object* Raycast(Vec2 canvasPoint) const;
  // The selectable element a press at that point reaches (pressable or not), or null.
  Selectable* SelectableAt(Vec2 canvasPoint) const;
  // The scroll view the pointer is dragging, or null.
  ScrollView* Dragging() const;

  // Whether the interface took this frame's press: it pressed a button or field, or began a drag
  // in a scroll view. Such a press is not also the game's tap.
  bool TookPress() const { return _tookPress; }

  // Reads this frame's input (the world calls it once per frame, before any Update).
  void TakeInput() override;

 private:
  void PointerDown(Vec2 p);
  void PointerMove(Vec2 p);
  void PointerUp();

  World& _world;
  Ref<Object> _selected;
  bool _pointerCaptured = false;  // a press is held
  bool _tookPress = false;        // this frame's press went to the interface
  Vec2 _downAt{0, 0};
  bool _moved = false;  // the held pointer travelled beyond the drag threshold
  Ref<ScrollView> _drag;
  Ref<Selectable> _deferred;  // pressed when the pointer is released without a drag
};

}  // namespace engine
