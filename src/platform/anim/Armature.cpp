// Playing skeletal armature animations on an object (see Armature.h).
#include "anim/Armature.h"

#include <stddef.h>
#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <utility>

#include "anim/Curve.h"
#include "core/Object.h"
#include "core/Time.h"

namespace engine {
namespace {
// Blends keyframed animations into one pose per bone and places the drawn parts from it. FadeIn
// edits the list of playing states, Advance moves their times and weights and only marks the pose
// as pending, and SettlePose evaluates it when a reader asks. The const readers can do that
// because the pose and its work buffers are mutable. Data may be swapped at any moment, so
// _current remembers which asset _states and _local belong to: Sync rebuilds both, and until it
// has run the readers answer with the new asset's rest pose.
const std::map<std::string, SkeletalAnimation> kNoAnimations;

bool FadesOut(AnimationFadeOutMode mode, const ArmatureAnimationState& s, int layer, const std::string& group) {
  switch (mode) {
    case AnimationFadeOutMode::None: return false;
    case AnimationFadeOutMode::SameLayer: return s.layer == layer;
    case AnimationFadeOutMode::SameGroup: return s.group == group;
    case AnimationFadeOutMode::SameLayerAndGroup: return s.layer == layer && s.group == group;
    case AnimationFadeOutMode::All: return true;
  }
  return false;
}
}  // namespace

// A looping state (playTimes 0) never completes. Advance clamps a counted state's time to exactly
// playTimes * duration, so >= is reached and then holds.
bool ArmatureAnimationState::IsCompleted() const { return playTimes > 0 && time >= playTimes * animation->duration; }

float ArmatureAnimationState::CurrentTime() const {
  const float d = animation->duration;
  if (d <= 0) return 0;
  // Without this, fmod would wrap the end back to the start: two plays of 1.5 s stop at time 3,
  // and fmod(3, 1.5) is 0, the first pose instead of the last.
  if (IsCompleted()) return d;
  return std::fmod(time, d);
}

void Armature::Reflect(TypeBuilder<Armature>& t) {
  t.Field("Data", &Armature::Data);
  t.Field("Animation", &Armature::Animation);
  t.Field("TimeScale", &Armature::TimeScale);
}

std::string Armature::Describe() const {
  std::string where = ObjectPtr() ? "armature on '" + GetObject().Path() + "'" : std::string("armature");
  return Data ? where + " ('" + Data->name + "')" : where;
}

// For calls that make no sense without an asset: they throw here instead of dereferencing null.
const ArmatureData& Armature::RequireData() const {
  if (!Data) throw std::logic_error(Describe() + " has no armature asset");
  return *Data;
}

// Must run before _states or _local is used with Data. The states point at animations inside the
// old asset and _local has one entry per old bone, so both are dropped when the pointer changes.
void Armature::Sync() {
  if (_current == Data) return;
  _posePending = false;  // the rest pose below stands in for it, as it would have
  _current = Data;
  _states.clear();
  _local.clear();
  if (Data)
    for (auto& b : Data->bones) _local.push_back(b.rest);
}

// Returns a reference, so the case without an asset needs a map that outlives the call.
const std::map<std::string, SkeletalAnimation>& Armature::Animations() const {
  return Data ? Data->animations : kNoAnimations;
}

float Armature::Duration(const std::string& animationName) const {
  const ArmatureData& d = RequireData();
  auto it = d.animations.find(animationName);
  if (it == d.animations.end()) throw std::out_of_range(Describe() + " has no animation '" + animationName + "'");
  return it->second.duration;
}

void Armature::FadeIn(const std::string& animationName, float fadeInTime, int playTimes, int layer,
                      const std::string& group, AnimationFadeOutMode fadeOutMode) {
  const ArmatureData& d = RequireData();
  Sync();
  // The pending pose is worked out from _states, so it has to be taken before the list changes;
  // otherwise the new animation would leak into the pose of the previous step.
  SettlePose();  // from the states as the last step left them
  auto it = d.animations.find(animationName);
  // An unknown name throws before any state is touched, so what was playing goes on.
  if (it == d.animations.end()) throw std::out_of_range(Describe() + " has no animation '" + animationName + "'");
  const SkeletalAnimation& anim = it->second;
  const float fade = fadeInTime < 0 ? anim.fadeInTime : fadeInTime;

  std::vector<ArmatureAnimationState> kept;
  for (auto& s : _states) {
    if (!FadesOut(fadeOutMode, s, layer, group)) {
      kept.push_back(s);
      continue;
    }
    if (fade <= 0) continue;  // replaced at once
    // A state already fading out keeps its own fade; restarting it would make it linger with each
    // further fade-in.
    if (!s.fadingOut) {
      s.fadingOut = true;
      s.fadeTime = fade;
      s.fadeElapsed = 0;
      // Starts from the weight reached so far, so an animation caught halfway through its fade-in
      // goes down from 0.5 and does not jump to 1 first.
      s.fadeFrom = s.weight;
      s.fresh = true;
    }
    kept.push_back(s);
  }
  _states = std::move(kept);

  ArmatureAnimationState s;
  // Points into the asset's map, so the asset must outlive the state. Map nodes stay put, and Sync
  // clears the states when Data changes.
  s.animation = &anim;
  s.name = anim.name;
  s.layer = layer;
  s.group = group;
  s.playTimes = playTimes < 0 ? anim.playTimes : playTimes;
  s.fadeTime = fade;
  s.weight = fade > 0 ? 0.0f : 1.0f;
  _states.push_back(s);
}

const ArmatureAnimationState* Armature::Playing(int layer, const std::string& group) const {
  // Searched from the newest, as the None rule can leave several animations playing in one layer
  // and group.
  for (auto it = _states.rbegin(); it != _states.rend(); ++it)
    if (!it->fadingOut && it->layer == layer && it->group == group) return &*it;
  return nullptr;
}

void Armature::Advance(float dt) {
  if (!Data) return;
  Sync();
  dt *= TimeScale;
  // The predicate also does the stepping: it updates each state and returns true for those to
  // remove.
  std::erase_if(_states, [dt](ArmatureAnimationState& s) {
    // A new state spends its first step at time 0, so its first pose is shown. A state that has
    // just begun to fade out waits for the same step, which keeps the two fades aligned.
    if (s.fresh) {
      s.fresh = false;
      return false;
    }
    s.time += dt;
    if (s.playTimes > 0) s.time = std::min(s.time, s.playTimes * s.animation->duration);
    if (s.fadeTime > 0 && s.fadeElapsed < s.fadeTime) {
      s.fadeElapsed = std::min(s.fadeTime, s.fadeElapsed + dt);
      const float progress = s.fadeElapsed / s.fadeTime;
      // With a fade of 0.2 s, 0.05 s in, progress is 0.25: the new state has weight 0.25 and one
      // replaced at full weight has 0.75, so together they still make 1.
      s.weight = s.fadingOut ? s.fadeFrom * (1 - progress) : s.fadeFrom + (1 - s.fadeFrom) * progress;
    }
    return s.fadingOut && (s.weight <= 0 || s.fadeElapsed >= s.fadeTime);  // faded out
  });
  _posePending = true;
}

void Armature::SettlePose() const {
  if (!_posePending) return;
  _posePending = false;
  // Another asset since the step: its rest pose is what is read, as the step's pose would have been
  // put back to it.
  if (_current == Data) EvaluatePose();
}

void Armature::EvaluatePose() const {
  // States by layer, highest first; the order within a layer is kept (an insertion sort: there
  // are a few, and it needs no buffer).
  _order.clear();
  for (auto& s : _states) {
    _order.push_back(&s);
    // The strict comparison stops at an equal layer, which keeps states of one layer in the order
    // they were faded in.
    for (size_t i = _order.size() - 1; i > 0 && _order[i - 1]->layer < _order[i]->layer; --i)
      std::swap(_order[i - 1], _order[i]);
  }
  // Each state's time, and its track of each bone (none where its animation leaves the bone alone).
  const size_t bones = Data->bones.size();
  _times.clear();
  // One row of bones per state, in _order's order: with 10 bones, state 1 and bone 3 share entry
  // 13. The pointers are refilled for each pose, since _states may have moved its elements.
  _tracks.assign(_order.size() * bones, nullptr);
  for (size_t k = 0; k < _order.size(); ++k) {
    _times.push_back(_order[k]->CurrentTime());
    for (const auto& [bone, track] : _order[k]->animation->bones)
      if (bone >= 0 && static_cast<size_t>(bone) < bones) _tracks[k * bones + static_cast<size_t>(bone)] = &track;
  }
  auto trackOf = [&](size_t state, size_t bone) { return _tracks[state * bones + bone]; };

  for (size_t b = 0; b < bones; ++b) {
    float remaining = 1, rotation = 0;
    Vec2 translation{0, 0}, scale{0, 0};  // scale as a change from 1
    for (size_t i = 0; i < _order.size() && remaining > 0;) {
      size_t end = i;
      float sum = 0;
      // Finds the run [i, end) of states on one layer. Only those with a track for this bone
      // count, so an animation that leaves the bone alone takes nothing from lower layers.
      for (; end < _order.size() && _order[end]->layer == _order[i]->layer; ++end)
        if (trackOf(end, b)) sum += _order[end]->weight;
      if (sum > 0) {
        // Scales the layer down when it asks for more than is left. Weights 1 and 0.5 with 1
        // remaining give a share of 2/3, so they count as 0.67 and 0.33. A layer asking for 0.25
        // gets all of it and leaves 0.75 to those below.
        const float share = std::min(sum, remaining) / sum;
        for (size_t k = i; k < end; ++k) {
          const BoneTrack* track = trackOf(k, b);
          if (!track) continue;
          const float w = _order[k]->weight * share;
          const float t = _times[k];
          rotation += track->rotation.Evaluate(t, 0.0f) * w;
          translation = translation + track->translation.Evaluate(t, Vec2{0, 0}) * w;
          // Blending the difference from 1 lets unclaimed weight mean "unchanged": a key of 1.5 at
          // weight 0.5 adds 0.25, so the rest scale is multiplied by 1.25.
          scale = scale + (track->scale.Evaluate(t, Vec2{1, 1}) - Vec2{1, 1}) * w;
        }
        remaining -= std::min(sum, remaining);
      }
      i = end;
    }
    const Transform2D& rest = Data->bones[b].rest;
    _local[b].position = rest.position + translation;
    _local[b].rotation = rest.rotation + rotation;
    _local[b].scale = {rest.scale.x * (1 + scale.x), rest.scale.y * (1 + scale.y)};
  }
}

std::vector<Transform2D> Armature::WorldBones() const {
  SettlePose();
  const Object& o = GetObject();
  const Vec3 p = o.Position();
  const Vec3 s = o.LossyScale();
  const Transform2D root{{p.x, p.y}, o.WorldRotationZ(), {s.x, s.y}};
  const ArmatureData& d = RequireData();
  std::vector<Transform2D> world(d.bones.size());
  for (size_t b = 0; b < d.bones.size(); ++b) {
    const Transform2D& local = _current == Data ? _local[b] : d.bones[b].rest;
    // Relies on parents standing before their children in the list, so world[parent] is already
    // filled in.
    world[b] = (d.bones[b].parent >= 0 ? world[d.bones[b].parent] : root) * local;
  }
  return world;
}

Transform2D Armature::BoneLocal(const std::string& bone) const {
  const int b = RequireData().FindBone(bone);
  if (b < 0) throw std::out_of_range(Describe() + " has no bone '" + bone + "'");
  SettlePose();
  return _current == Data ? _local[b] : Data->bones[b].rest;
}

Transform2D Armature::BoneWorld(const std::string& bone) const {
  const int b = RequireData().FindBone(bone);
  if (b < 0) throw std::out_of_range(Describe() + " has no bone '" + bone + "'");
  return WorldBones()[b];
}

// The result is a buffer refilled by each call, so a reference kept from an earlier call shows the
// new contents.
const std::vector<ArmaturePartPose>& Armature::Parts() const {
  _parts.clear();
  if (!Data) return _parts;
  const std::vector<Transform2D> world = WorldBones();
  const float z = GetObject().Position().z;
  for (const ArmaturePart& p : Data->parts) {
    const Transform2D w = world[p.bone] * p.placement;
    _parts.push_back({p.name, p.spriteName, p.sprite, {w.position.x, w.position.y, z}, w.rotation, w.scale, p.order});
  }
  // Stable, so parts of equal order are drawn in the order the asset lists them.
  std::stable_sort(_parts.begin(), _parts.end(), [](auto& a, auto& b) { return a.order < b.order; });
  return _parts;
}

void Armature::Start() {
  // An animation faded in before the first frame wins over the Animation field.
  if (!Animation.empty() && Data && _states.empty()) FadeIn(Animation);
}

void Armature::LateUpdate() { Advance(Time::DeltaTime()); }

}  // namespace engine
