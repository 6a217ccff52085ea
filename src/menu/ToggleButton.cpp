// The sliding on/off switch (see ToggleButton.h).
#include "menu/ToggleButton.h"

#include "ui/RectLayout.h"

// Measures the track and the On knob once and keeps the two end positions, which the later state
// changes use to place both knobs. Start passes the described state through processToggle, so a
// switch described as on begins off.
void ToggleButton::Awake() {
  _rectToggle = &GetObject();
  _rectOn = On ? On->ObjectPtr() : nullptr;
  _rectOff = Off ? Off->ObjectPtr() : nullptr;
  const float W = engine::ui::RectSize(*_rectToggle).x;
  const float w = _rectOn ? engine::ui::RectSize(*_rectOn).x : 0;
  // For a track 310 wide and a knob 100 wide the margin is 10, _right is 155 - 50 - 10 = 95 and
  // _left is -95.
  _offset = W / 31;
  _right = W / 2 - w / 2 - _offset;
  _left = _offset + (w / 2 - W / 2);
}

void ToggleButton::Start() { processToggle(isOn); }

void ToggleButton::show(float x, bool on) {
  if (engine::Button* b = On.Get()) {
    b->GetObject().localPosition = {x, 0, 0};
    b->GetObject().SetActive(on);
  }
  if (engine::Button* b = Off.Get()) {
    b->GetObject().localPosition = {x, 0, 0};
    b->GetObject().SetActive(!on);
  }
}

void ToggleButton::Switch(bool status) {
  const float x = status ? _right : _left;
  isOn = status;
  show(x, status);
}

// Takes the state to leave, not the one to reach: true moves the knob left and sets isOn to false.
void ToggleButton::processToggle(bool toggleStatus) {
  const float x = toggleStatus ? _left : _right;
  isOn = !toggleStatus;
  show(x, isOn);
}

void ToggleButton::Switch() { processToggle(isOn); }

void ToggleButton::PressShown() {
  for (engine::Button* knob : {On.Get(), Off.Get()})
    if (knob && knob->IsPressable()) {
      knob->Press();
      // Stops after one press: if that press flips the switch, the other knob becomes the shown
      // one, and going on could press it and undo the change.
      return;
    }
}

void ToggleButton::Reflect(engine::TypeBuilder<ToggleButton>& t) {
  t.Field("isOn", &ToggleButton::isOn)
      .Field("On", &ToggleButton::On)
      .Field("Off", &ToggleButton::Off)
      .Operation("Switch", static_cast<void (ToggleButton::*)()>(&ToggleButton::Switch))
      .Operation("PressShown", &ToggleButton::PressShown);
}
