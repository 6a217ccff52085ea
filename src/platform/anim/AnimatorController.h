// An animation state machine asset (kind "anim", assets/anim/<name>.json): clips of keyframes,
// states that play them, and transitions taken on a trigger or when a state's clip has ended.
//
//   {
//     "clips": [
//       { "name": "BasicWeaponHit", "length": 0.4,
//         "scale":    [ { "time": 0, "value": [1, 1] }, { "time": 0.4, "value": [1.2, 0.8] } ],
//         "rotation": [ { "time": 0, "value": 0 }, { "time": 0.4, "value": 30, "ease": "out" } ],
//         "offset":   [ ... [x, y] relative to the rest position ... ],
//         "color":    [ ... [r, g, b, a] or "#RRGGBB" ... ] }
//     ],
//     "states": [ { "name": "Idle" }, { "name": "Hit", "clip": "BasicWeaponHit", "loop": false } ],
//     "transitions": [ { "from": "any", "trigger": "Hit", "to": "Hit" },
//                      { "from": "Hit", "to": "Idle" } ],
//     "default": "Idle"
//   }
//
// A state names its clip (the first of that name) or gives its index in "clips"; a state without
// a clip holds the rest pose. A transition without a trigger is taken when its state's clip has
// played to its end (never for a looping state). "default" is the first state when absent.
// The clip list is the controller's own order and may hold two clips of one name.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "anim/Curve.h"
#include "core/JsonFwd.h"
#include "core/Types.h"

namespace engine {

struct AnimationClip {
  std::string name;
  float length = 0;       // seconds
  Curve<Vec2> scale;      // local scale (x, y)
  Curve<float> rotation;  // local z rotation, degrees
  Curve<Vec2> offset;     // local position relative to the rest position
  Curve<Color> color;     // the tint the renderer applies to the object's sprite or image
};

struct AnimatorState {
  std::string name;
  int clip = -1;  // index into the controller's clips; -1 for none
  bool loop = false;
  float speed = 1;
  bool leavesAtEnd = false;  // a transition with no trigger goes from it (made by Parse)
};

struct AnimatorTransition {
  int from = -1;        // state index; -1 for any state
  std::string trigger;  // empty: taken when the state's clip has ended
  int to = 0;
};

class AnimatorController {
 public:
  std::string name;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  // The index of a state, or -1.
  int FindState(const std::string& stateName) const;
  // Whether some transition listens for this trigger.
  bool HasTrigger(const std::string& trigger) const;

  // What the clips animate, over all clips: the animator leaves the rest untouched.
  bool animatesScale = false, animatesRotation = false, animatesOffset = false, animatesColor = false;

  static std::shared_ptr<AnimatorController> Parse(const Json& doc, const std::string& name, const std::string& file);
  static std::shared_ptr<AnimatorController> ParseText(const std::string& text, const std::string& name,
                                                       const std::string& file);
  // assets/anim/<name>.json under the asset folder; null when there is no such file.
  static std::shared_ptr<AnimatorController> LoadFile(const std::string& name);
};

}  // namespace engine
