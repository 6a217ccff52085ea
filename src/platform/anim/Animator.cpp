// Running an animation state machine on an object (see Animator.h).
#include "anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "anim/Curve.h"
#include "core/Object.h"
#include "core/Time.h"

namespace engine {
namespace {
const std::string kNoState;
const std::vector<AnimationClip> kNoClips;
}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) { t.Field("Controller", &Animator::Controller); }

std::string Animator::Describe() const {
  std::string where = ObjectPtr() ? "animator on '" + GetObject().Path() + "'" : std::string("animator");
  return Controller ? where + " (controller '" + Controller->name + "')" : where;
}

void Animator::Ensure() {
  if (!Controller) throw std::logic_error(Describe() + " has no controller");
  if (current_ != Controller) {
    current_ = Controller;
    triggers_.clear();
    Enter(Controller->defaultState);
  }
}

void Animator::Enter(int state) {
  state_ = state;
  time_ = 0;
  fresh_ = true;
}

void Animator::SetTrigger(const std::string& trigger) {
  Ensure();
  if (!Controller->HasTrigger(trigger)) throw std::invalid_argument(Describe() + " has no trigger '" + trigger + "'");
  if (!IsTriggerSet(trigger)) triggers_.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) { std::erase(triggers_, trigger); }

bool Animator::IsTriggerSet(const std::string& trigger) const {
  return std::find(triggers_.begin(), triggers_.end(), trigger) != triggers_.end();
}

void Animator::Play(const std::string& stateName) {
  Ensure();
  const int s = Controller->FindState(stateName);
  if (s < 0) throw std::invalid_argument(Describe() + " has no state '" + stateName + "'");
  if (s != state_) Enter(s);
}

const std::string& Animator::CurrentState() const {
  if (!Controller) return kNoState;
  const int s = current_ == Controller ? state_ : Controller->defaultState;
  return Controller->states[s].name;
}

float Animator::StateTime() const { return current_ == Controller ? time_ : 0; }

bool Animator::StateEnded() const {
  if (!Controller || current_ != Controller) return false;
  const AnimatorState& s = Controller->states[state_];
  if (s.loop) return false;
  return s.clip < 0 || time_ >= Controller->clips[s.clip].length;
}

const std::vector<AnimationClip>& Animator::Clips() const { return Controller ? Controller->clips : kNoClips; }

float Animator::ClipTime() const {
  const AnimatorState& s = Controller->states[state_];
  if (s.clip < 0) return 0;
  const float length = Controller->clips[s.clip].length;
  if (length <= 0) return 0;
  return s.loop ? std::fmod(time_, length) : std::min(time_, length);
}

void Animator::TakeTransition() {
  for (const AnimatorTransition& t : Controller->transitions) {
    if (t.from >= 0 && t.from != state_) continue;
    if (t.trigger.empty()) {
      if (!StateEnded()) continue;
    } else {
      if (!IsTriggerSet(t.trigger)) continue;
      ResetTrigger(t.trigger);
    }
    Enter(t.to);
    return;  // one transition per step
  }
}

void Animator::Apply() {
  Object& o = GetObject();
  if (!rested_) {
    restScale_ = {o.localScale.x, o.localScale.y};
    restRotation_ = o.LocalEulerAngles().z;
    rested_ = true;
  }
  const AnimatorState& s = Controller->states[state_];
  const AnimationClip* clip = s.clip >= 0 ? &Controller->clips[s.clip] : nullptr;
  const float t = ClipTime();
  if (Controller->animatesScale) {
    const Vec2 v = clip ? clip->scale.Evaluate(t, restScale_) : restScale_;
    o.localScale.x = v.x;
    o.localScale.y = v.y;
  }
  if (Controller->animatesRotation) {
    Vec3 e = o.LocalEulerAngles();
    e.z = clip ? clip->rotation.Evaluate(t, restRotation_) : restRotation_;
    o.SetLocalEulerAngles(e);
  }
  if (Controller->animatesOffset) {
    // Moves by the change of offset only, so a position the game sets meanwhile is kept.
    const Vec2 v = clip ? clip->offset.Evaluate(t, Vec2{0, 0}) : Vec2{0, 0};
    o.localPosition.x += v.x - appliedOffset_.x;
    o.localPosition.y += v.y - appliedOffset_.y;
    appliedOffset_ = v;
  }
  if (Controller->animatesColor) tint_ = clip ? clip->color.Evaluate(t, Color{}) : Color{};
}

void Animator::Step(float dt) {
  if (!Controller) return;
  Ensure();
  if (!fresh_) time_ += dt * Controller->states[state_].speed;
  TakeTransition();
  Apply();
  fresh_ = false;
}

void Animator::OnEnable() {
  if (disabled_) {
    disabled_ = false;
    current_ = nullptr;  // start again from the default state
  }
}

void Animator::OnDisable() { disabled_ = true; }

void Animator::LateUpdate() { Step(Time::DeltaTime()); }

}  // namespace engine
