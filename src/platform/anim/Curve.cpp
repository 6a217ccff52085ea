// The easing of keyframed curves and the reading of an ease's name (see Curve.h).
#include "anim/Curve.h"

#include <stddef.h>
#include <nlohmann/json.hpp>

namespace engine {

// Supplies the easing that Curve::Evaluate applies within a segment, and builds curves from JSON
// tracks. Read checks the keys in file order and appends them, so a finished curve has times that
// do not decrease, which Evaluate's binary search needs. A bad key fails through a reader that
// carries its index.
float ApplyEase(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::In: return t * t;
    case Ease::Out: return t * (2 - t);
    case Ease::InOut: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::Step: return t < 1 ? 0.0f : 1.0f;
  }
  return t;
}

Ease ReadEase(const AssetReader& r, const std::string& name) {
  if (name == "linear") return Ease::Linear;
  if (name == "in") return Ease::In;
  if (name == "out") return Ease::Out;
  if (name == "inOut") return Ease::InOut;
  if (name == "step") return Ease::Step;
  r.Fail("unknown ease '" + name + "' (linear, in, out, inOut or step)");
}

template <class V>
Curve<V> Curve<V>::Read(const AssetReader& r, const Json& j, float length) {
  if (!j.is_array()) r.Fail("a track must be an array of keys");
  Curve c;
  for (size_t i = 0; i < j.size(); ++i) {
    const AssetReader kr = r.At("key " + std::to_string(i));
    kr.Members(j[i], {"time", "value", "ease"});
    Keyframe<V> k;
    k.time = kr.Number(j[i], "time");
    if (k.time < 0 || k.time > length + 1e-6f) kr.Fail("time " + Number(k.time) + " is outside 0.." + Number(length));
    // Equal times pass, since they make a jump: with keys at 0, 0.5, 0.5 and 1, Evaluate at 0.5
    // starts from the second of the pair and does not divide by their zero distance.
    if (!c.keys.empty() && k.time < c.keys.back().time)
      kr.Fail("time " + Number(k.time) + " comes before the previous key's " + Number(c.keys.back().time));
    kr.At("value").Read(kr.Required(j[i], "value"), k.value);
    k.ease = ReadEase(kr, kr.Text(j[i], "ease", "linear"));
    c.keys.push_back(k);
  }
  return c;
}

// Read's body is in this source file, so each value type that uses it needs an instantiation here.
template Curve<float> Curve<float>::Read(const AssetReader&, const Json&, float);
template Curve<Vec2> Curve<Vec2>::Read(const AssetReader&, const Json&, float);
template Curve<Color> Curve<Color>::Read(const AssetReader&, const Json&, float);

}  // namespace engine
