// The easing of keyframed curves and the reading of an ease's name (see Curve.h).
#include "anim/Curve.h"

namespace engine {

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

}  // namespace engine
