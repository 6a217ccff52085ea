// engine::Armature: plays the named animations of a skeletal armature (an ArmatureData asset) on
// its object and gives the renderer each drawn part's world placement.
//
// Animations are faded in by name onto a layer and into a group. A fade-in first fades out the
// animations its fade-out rule picks (by default those of the same layer and group), over the
// same fade time, so one replaces the other smoothly; animations on other layers keep playing.
// Every frame (LateUpdate) the playing animations move on by the frame's game time times
// TimeScale and the pose is evaluated: per bone, higher layers take their weight first and lower
// layers share what is left; weight that no animation claims keeps the rest pose. An animation
// played a counted number of times stops on its last pose and stays there.
// An animation faded in during a frame shows its first pose in that frame. The pose of a step is
// worked out when something first reads it (drawing, a bone's placement), not in the step itself:
// a process that draws nothing never needs it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "anim/ArmatureData.h"
#include "anim/Transform2D.h"
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {

// Which playing animations a fade-in fades out.
enum class AnimationFadeOutMode { None, SameLayer, SameGroup, SameLayerAndGroup, All };

// One animation playing, or fading out, on an armature.
struct ArmatureAnimationState {
  const SkeletalAnimation* animation = nullptr;
  std::string name;
  int layer = 0;
  std::string group;
  int playTimes = 1;  // 0 = loop
  float time = 0;     // seconds played over all plays
  float weight = 1;   // blend weight, 0..1
  bool fadingOut = false;
  float fadeTime = 0;  // seconds of the running fade (0: none)
  float fadeElapsed = 0;
  float fadeFrom = 0;  // the weight when the fade began

  // A counted animation that has played all its plays.
  bool IsCompleted() const;
  // The time within the current play, 0..duration.
  float CurrentTime() const;

  bool fresh = true;  // changed since the last step: the next step shows it as it is
};

// A drawn part for the renderer, in world space.
struct ArmaturePartPose {
  std::string name;
  std::string spriteName;
  const Sprite* sprite = nullptr;
  Vec3 position;       // world; z is the armature object's
  float rotation = 0;  // world z rotation, degrees
  Vec2 scale{1, 1};
  int order = 0;
};

class Armature : public Component {
 public:
  const ArmatureData* Data = nullptr;
  std::string Animation;  // faded in on the first frame when not empty
  float TimeScale = 1;

  static void Reflect(TypeBuilder<Armature>& t);

  // Fades in a named animation. fadeInTime < 0 and playTimes < 0 take the animation's own values;
  // playTimes 0 loops. Fails for a name the armature does not have.
  void FadeIn(const std::string& animationName, float fadeInTime = -1, int playTimes = -1, int layer = 0,
              const std::string& group = "",
              AnimationFadeOutMode fadeOutMode = AnimationFadeOutMode::SameLayerAndGroup);
  // Seconds of one play of a named animation; fails for an unknown name.
  float Duration(const std::string& animationName) const;
  // The armature's animations by name (empty without an asset).
  const std::map<std::string, SkeletalAnimation>& Animations() const;
  // The animations playing or fading out, oldest first.
  const std::vector<ArmatureAnimationState>& States() const { return _states; }
  // The playing (not fading out) animation of a layer and group, or null.
  const ArmatureAnimationState* Playing(int layer = 0, const std::string& group = "") const;

  // A bone's placement relative to its parent (local) or in world space, as last evaluated; fails
  // for an unknown bone.
  Transform2D BoneLocal(const std::string& bone) const;
  Transform2D BoneWorld(const std::string& bone) const;
  // The drawn parts in drawing order, placed in world space from the object's current placement.
  const std::vector<ArmaturePartPose>& Parts() const;

  // One step of dt seconds (times TimeScale): fades and times move on, then the pose. The frame
  // loop calls it from LateUpdate.
  void Advance(float dt);

  void Start() override;
  void LateUpdate() override;

 private:
  const ArmatureData& RequireData() const;
  void Sync();  // follows a change of Data
  void EvaluatePose() const;
  void SettlePose() const;  // the pose of the last step, when it is still to be worked out
  std::vector<Transform2D> WorldBones() const;
  std::string Describe() const;

  const ArmatureData* _current = nullptr;
  std::vector<ArmatureAnimationState> _states;
  mutable std::vector<Transform2D> _local;  // per bone
  mutable bool _posePending = false;        // _local is still to be worked out from _states
  // Kept from one pose to the next: the states in blending order, their times, their tracks by bone.
  mutable std::vector<const ArmatureAnimationState*> _order;
  mutable std::vector<float> _times;
  mutable std::vector<const BoneTrack*> _tracks;
  mutable std::vector<ArmaturePartPose> _parts;
};

}  // namespace engine
