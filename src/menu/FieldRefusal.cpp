// The refused field's shake and reason (see FieldRefusal.h).
#include "menu/FieldRefusal.h"

#include <cmath>
#include <numbers>

#include "core/Time.h"
#include "ui/Label.h"

namespace {
// Refuse starts two countdowns and puts the reason in the label; Update runs them down, moving the
// field and later giving the label its own text back. Start must run first, since both returns go
// to the position, text and colour it kept.
constexpr float kShakeSeconds = 0.4f;
constexpr float kShakeUnits = 26;  // canvas units to each side at first
const engine::Color kReasonColor{1, 0.55f, 0.5f, 1};
}  // namespace

void FieldRefusal::Start() {
  _rest = GetObject().localPosition;
  if (engine::Label* m = Message.Get()) {
    _ownText = m->text();
    _ownColor = m->color;
  }
}

void FieldRefusal::Refuse(const std::string& reason) {
  _shakeLeft = kShakeSeconds;
  _messageLeft = Seconds;
  if (engine::Label* m = Message.Get()) {
    m->text(reason);
    m->color = kReasonColor;
  }
}

void FieldRefusal::Update() {
  const float dt = engine::Time::DeltaTime();
  if (_shakeLeft > 0) {
    _shakeLeft = std::max(0.0f, _shakeLeft - dt);
    const float t = kShakeSeconds - _shakeLeft;
    // Nine swings a second, shrinking with the time left: halfway, with 0.2 s to go, the reach is
    // 13 units. At zero left the offset is 0, so the last step lands on _rest.
    const float x = std::sin(t * 2 * std::numbers::pi_v<float> * 9) * kShakeUnits * (_shakeLeft / kShakeSeconds);
    GetObject().localPosition = _rest + engine::Vec3{x, 0, 0};
  }
  if (_messageLeft > 0) {
    _messageLeft -= dt;
    if (_messageLeft <= 0)
      if (engine::Label* m = Message.Get()) {
        m->text(_ownText);
        m->color = _ownColor;
      }
  }
}

void FieldRefusal::Reflect(engine::TypeBuilder<FieldRefusal>& t) {
  t.Field("Message", &FieldRefusal::Message).Field("Seconds", &FieldRefusal::Seconds);
}
