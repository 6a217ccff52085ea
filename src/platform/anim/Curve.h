// A keyframed track of one value over time (a float, a 2D vector or a colour). Between two keys
// the value moves from one to the other, shaped by the ease of the later key; before the first key
// it holds the first value and after the last key the last value. Two keys at the same time make
// a jump. Shared by the state machines' clips and the armatures' bone animations.
//
// In JSON a track is an array of keys in time order:
//   [ { "time": 0, "value": [0, 0] }, { "time": 0.25, "value": [1, 1], "ease": "out" } ]
// Eases: "linear" (default), "in", "out", "inOut" (quadratic) and "step" (hold, then jump).
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "anim/AssetReader.h"
#include "core/JsonFwd.h"
#include "core/Types.h"

namespace engine {

enum class Ease { Linear, In, Out, InOut, Step };

// The eased fraction of a segment, t in 0..1.
float ApplyEase(Ease ease, float t);
Ease ReadEase(const AssetReader& r, const std::string& name);

inline float Mix(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 Mix(Vec2 a, Vec2 b, float t) { return {Mix(a.x, b.x, t), Mix(a.y, b.y, t)}; }
inline Color Mix(Color a, Color b, float t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t), Mix(a.a, b.a, t)};
}

template <class V>
struct Keyframe {
  float time = 0;
  V value{};
  Ease ease = Ease::Linear;  // shapes the segment that ends at this key
};

template <class V>
class Curve {
 public:
  std::vector<Keyframe<V>> keys;

  bool Empty() const { return keys.empty(); }

  // The value at time t; a curve without keys gives `fallback`.
  V Evaluate(float t, V fallback = V{}) const {
    if (keys.empty()) return fallback;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Keyframe<V>& k) { return time < k.time; });
    const Keyframe<V>& b = *next;
    const Keyframe<V>& a = *(next - 1);
    return Mix(a.value, b.value, ApplyEase(b.ease, (t - a.time) / (b.time - a.time)));
  }

  // Reads a track; key times must not decrease and must lie within 0..length.
  static Curve Read(const AssetReader& r, const Json& j, float length);  // defined for float, Vec2, Color

 private:
  static std::string Number(float v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
};

}  // namespace engine
