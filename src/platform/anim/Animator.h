// engine::Animator: runs an animation state machine (an AnimatorController asset) on its object.
// Every frame, after the per-frame callbacks (LateUpdate), it takes a transition that is due,
// moves the current state's clip on by the frame's game time and applies the clip to the object:
// local scale, local z rotation, an offset from the rest position, and a tint (Tint()) that the
// renderer applies to the object's sprite or image. A property that no clip of the controller
// animates is never touched; one that some clip animates returns to its rest value in states whose
// clip leaves it out. A state entered during a frame shows its clip's first pose in that frame.
//
// Triggers stay set until a transition takes them, so a trigger set while no transition listens
// waits for a state that has one. Re-enabling a disabled animator starts again from the default
// state.
#pragma once
#include <string>
#include <vector>

#include "anim/AnimatorController.h"
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {

class Animator : public Component {
 public:
  const AnimatorController* Controller = nullptr;

  static void Reflect(TypeBuilder<Animator>& t);

  // Sets a trigger of the machine; fails when no transition of the controller uses it.
  void SetTrigger(const std::string& trigger);
  void ResetTrigger(const std::string& trigger);
  bool IsTriggerSet(const std::string& trigger) const;
  // Switches to a state from its start; a machine already in that state carries on. Fails for a
  // name that is not a state of the controller.
  void Play(const std::string& stateName);

  // The current state's name (empty without a controller).
  const std::string& CurrentState() const;
  // Seconds played in the current state (times the state's speed).
  float StateTime() const;
  // The current state does not loop and its clip has played to its end.
  bool StateEnded() const;
  // The clips of the controller in its order, with names and lengths (empty without one).
  const std::vector<AnimationClip>& Clips() const;
  // The colour the animator currently applies to the object's sprite or image (white when the
  // controller animates no colour).
  Color Tint() const { return _tint; }

  // One step of dt seconds: transition, time, pose. The frame loop calls it from LateUpdate.
  void Step(float dt);

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Ensure();
  void Enter(int state);
  void TakeTransition();
  void Apply();
  float ClipTime() const;
  std::string Describe() const;

  const AnimatorController* _current = nullptr;  // the controller the state below belongs to
  int _state = -1;
  float _time = 0;
  bool _fresh = false;  // entered since the last step: the next step shows time 0
  std::vector<std::string> _triggers;
  bool _disabled = false;
  bool _rested = false;
  Vec2 _restScale{1, 1};
  float _restRotation = 0;
  Vec2 _appliedOffset{0, 0};
  Color _tint{1, 1, 1, 1};
};

}  // namespace engine
