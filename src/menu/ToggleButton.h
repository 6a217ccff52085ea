// A sliding on/off switch: a track (this object's rectangle) and two buttons, On and Off, of which
// only the one matching the state is shown, placed at the track's right end when on and at its
// left end when off. The geometry is taken once, when the switch is created. On its first frame
// the switch flips the state its description gave it.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"
#include "ui/Button.h"

class ToggleButton : public engine::Component {
 public:
  bool isOn = false;
  engine::Ref<engine::Button> On;
  engine::Ref<engine::Button> Off;

  ToggleButton() = default;
  // A copy takes its own geometry when it is created.
  ToggleButton(const ToggleButton& o) : engine::Component(o), isOn(o.isOn), On(o.On), Off(o.Off) {}

  // Flips the switch.
  void Switch();
  // Shows the given state.
  void Switch(bool status);
  // Presses the knob shown, as a tap on it would: for a tap anywhere on the switch's row.
  void PressShown();

  void Awake() override;
  void Start() override;

  float Offset() const { return _offset; }
  float Left() const { return _left; }
  float Right() const { return _right; }

  static void Reflect(engine::TypeBuilder<ToggleButton>& t);

 private:
  // Shows the opposite of toggleStatus.
  void processToggle(bool toggleStatus);
  void show(float x, bool on);

  engine::Object* _rectToggle = nullptr;
  engine::Object* _rectOn = nullptr;
  engine::Object* _rectOff = nullptr;
  float _offset = 0;
  float _left = 0;
  float _right = 0;
};
