// A skeletal armature asset (kind "armature", assets/armatures/<name>.json): a tree of bones, the
// drawn parts attached to them, and named animations that key the bones over time.
//
//   {
//     "bones": [ { "name": "Root" },
//                { "name": "Body", "parent": "Root", "position": [0, 0.4], "rotation": 0, "length": 0.8 } ],
//     "parts": [ { "name": "Body", "bone": "Body", "sprite": "soldier/Body", "offset": [0, 0.3],
//                  "rotation": 0, "scale": [1, 1], "order": 1 } ],
//     "animations": [
//       { "name": "Idle", "duration": 1.2, "playTimes": 0, "fadeInTime": 0.2,
//         "bones": { "Body": { "rotation":    [ { "time": 0, "value": 0 }, ... ],
//                              "translation": [ { "time": 0, "value": [0, 0] }, ... ],
//                              "scale":       [ { "time": 0, "value": [1, 1] }, ... ] } } } ]
//   }
//
// Positions are in world units, rotations in degrees. A bone's rest placement is relative to its
// parent (a parent comes before its children); an animation adds its rotation and translation to
// the rest placement and multiplies the bone's scale. A part's sprite names an asset of kind
// "sprite" (null for none); parts are drawn in ascending order. "playTimes" (0 = loop) and
// "fadeInTime" are what a fade-in uses when it asks for the animation's own; they default to 1 and
// 0.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "anim/Curve.h"
#include "anim/Transform2D.h"
#include "core/Assets.h"
#include "core/JsonFwd.h"
#include "core/Types.h"

namespace engine {

struct ArmatureBone {
  std::string name;
  int parent = -1;  // index of the parent bone; -1 for a root bone
  Transform2D rest;
  float length = 0;
};

struct ArmaturePart {
  std::string name;
  int bone = 0;
  std::string spriteName;
  const Sprite* sprite = nullptr;  // null when the part has no sprite
  Transform2D placement;           // relative to the bone
  int order = 0;
};

struct BoneTrack {
  Curve<float> rotation;    // degrees added to the rest rotation
  Curve<Vec2> translation;  // added to the rest position
  Curve<Vec2> scale;        // multiplies the rest scale
};

struct SkeletalAnimation {
  std::string name;
  float duration = 0;  // seconds of one play
  int playTimes = 1;   // 0 = loop
  float fadeInTime = 0;
  std::map<int, BoneTrack> bones;  // by bone index
};

class ArmatureData {
 public:
  std::string name;
  std::vector<ArmatureBone> bones;
  std::vector<ArmaturePart> parts;
  std::map<std::string, SkeletalAnimation> animations;

  int FindBone(const std::string& boneName) const;  // -1 when there is none

  // Sprites are looked up as assets of kind "sprite" while parsing, so their loader must be
  // installed first.
  static std::shared_ptr<ArmatureData> Parse(const Json& doc, const std::string& name, const std::string& file);
  static std::shared_ptr<ArmatureData> ParseText(const std::string& text, const std::string& name,
                                                 const std::string& file);
  // assets/armatures/<name>.json under the asset folder; null when there is no such file.
  static std::shared_ptr<ArmatureData> LoadFile(const std::string& name);
};

}  // namespace engine
