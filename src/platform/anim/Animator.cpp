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
// Drives one state machine: Step advances the clock, takes at most one transition and then writes
// the pose, while SetTrigger and Play change the machine between steps. _current tells which
// controller the state index, time and triggers belong to; when it differs from Controller, Ensure
// starts over at the default state. ClipTime, TakeTransition and Apply index the controller by
// _state, so Ensure must have run before them.
const std::string kNoState;
// Clips and CurrentState return references, so their empty results need objects that outlive the
// call.
const std::vector<AnimationClip> kNoClips;
}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) { t.Field("Controller", &Animator::Controller); }

std::string Animator::Describe() const {
  std::string where = ObjectPtr() ? "animator on '" + GetObject().Path() + "'" : std::string("animator");
  return Controller ? where + " (controller '" + Controller->name + "')" : where;
}

void Animator::Ensure() {
  if (!Controller) throw std::logic_error(Describe() + " has no controller");
  if (_current != Controller) {
    _current = Controller;
    // Pending triggers were checked against the previous controller, so they are dropped with it.
    _triggers.clear();
    Enter(Controller->defaultState);
  }
}

void Animator::Enter(int state) {
  _state = state;
  _time = 0;
  _fresh = true;
}

void Animator::SetTrigger(const std::string& trigger) {
  // Must come first: otherwise the Ensure of the next Step would clear the trigger just set.
  Ensure();
  if (!Controller->HasTrigger(trigger)) throw std::invalid_argument(Describe() + " has no trigger '" + trigger + "'");
  if (!IsTriggerSet(trigger)) _triggers.push_back(trigger);
}

void Animator::ResetTrigger(const std::string& trigger) { std::erase(_triggers, trigger); }

bool Animator::IsTriggerSet(const std::string& trigger) const {
  return std::find(_triggers.begin(), _triggers.end(), trigger) != _triggers.end();
}

void Animator::Play(const std::string& stateName) {
  Ensure();
  const int s = Controller->FindState(stateName);
  if (s < 0) throw std::invalid_argument(Describe() + " has no state '" + stateName + "'");
  // Pending triggers are kept when switching this way.
  if (s != _state) Enter(s);
}

const std::string& Animator::CurrentState() const {
  if (!Controller) return kNoState;
  // Before the first step, or after a change of controller, this reports the state that Ensure is
  // going to enter.
  const int s = _current == Controller ? _state : Controller->defaultState;
  return Controller->states[s].name;
}

float Animator::StateTime() const { return _current == Controller ? _time : 0; }

bool Animator::StateEnded() const {
  if (!Controller || _current != Controller) return false;
  const AnimatorState& s = Controller->states[_state];
  if (s.loop) return false;
  // A state without a clip counts as ended at once, so a transition without a trigger can leave it
  // on the next check.
  return s.clip < 0 || _time >= Controller->clips[s.clip].length;
}

const std::vector<AnimationClip>& Animator::Clips() const { return Controller ? Controller->clips : kNoClips; }

float Animator::ClipTime() const {
  const AnimatorState& s = Controller->states[_state];
  if (s.clip < 0) return 0;
  const float length = Controller->clips[s.clip].length;
  if (length <= 0) return 0;
  // With a length of 2 and a time of 5, a looping state shows time 1 and any other holds its end
  // at 2.
  return s.loop ? std::fmod(_time, length) : std::min(_time, length);
}

void Animator::TakeTransition() {
  // With no trigger set only a transition at the clip's end could be taken.
  if (_triggers.empty() && !(Controller->states[_state].leavesAtEnd && StateEnded())) return;
  // Transitions are tried in the controller's order, so the first match wins. Just the trigger of
  // the one taken is cleared; a transition back to the current state restarts it, unlike Play.
  for (const AnimatorTransition& t : Controller->transitions) {
    if (t.from >= 0 && t.from != _state) continue;
    if (t.trigger.empty()) {
      if (!StateEnded()) continue;
    } else {
      if (_triggers.empty() || !IsTriggerSet(t.trigger)) continue;
      ResetTrigger(t.trigger);
    }
    Enter(t.to);
    return;  // one transition per step
  }
}

void Animator::Apply() {
  Object& o = GetObject();
  // The rest pose is captured once, before the first write, because afterwards the object's scale
  // and rotation hold animated values.
  if (!_rested) {
    _restScale = {o.localScale.x, o.localScale.y};
    _restRotation = o.LocalEulerAngles().z;
    _rested = true;
  }
  const AnimatorState& s = Controller->states[_state];
  const AnimationClip* clip = s.clip >= 0 ? &Controller->clips[s.clip] : nullptr;
  const float t = ClipTime();
  if (Controller->animatesScale) {
    const Vec2 v = clip ? clip->scale.Evaluate(t, _restScale) : _restScale;
    o.localScale.x = v.x;
    o.localScale.y = v.y;
  }
  if (Controller->animatesRotation) {
    Vec3 e = o.LocalEulerAngles();
    e.z = clip ? clip->rotation.Evaluate(t, _restRotation) : _restRotation;
    o.SetLocalEulerAngles(e);
  }
  if (Controller->animatesOffset) {
    // Moves by the change of offset only, so a position the game sets meanwhile is kept.
    const Vec2 v = clip ? clip->offset.Evaluate(t, Vec2{0, 0}) : Vec2{0, 0};
    // If 3 was applied last time and the clip now says 5, the object moves by 2; returning to 0
    // later moves it back by 5.
    o.localPosition.x += v.x - _appliedOffset.x;
    o.localPosition.y += v.y - _appliedOffset.y;
    _appliedOffset = v;
  }
  if (Controller->animatesColor) _tint = clip ? clip->color.Evaluate(t, Color{}) : Color{};
}

void Animator::Step(float dt) {
  if (!Controller) return;
  if (_current != Controller) Ensure();
  if (!_fresh) _time += dt * Controller->states[_state].speed;
  TakeTransition();
  Apply();
  // Cleared last, so a state entered by TakeTransition shows time 0 in this step and advances in
  // the next.
  _fresh = false;
}

void Animator::OnEnable() {
  if (_disabled) {
    _disabled = false;
    // The restart happens in the next Ensure, which also drops old triggers. The applied offset is
    // kept, so the next pose can still take it back.
    _current = nullptr;  // start again from the default state
  }
}

void Animator::OnDisable() { _disabled = true; }

void Animator::LateUpdate() { Step(Time::DeltaTime()); }

}  // namespace engine
