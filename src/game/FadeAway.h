// FadeAway: a short-lived effect that rises, scales and fades out, then destroys its object: the
// damage number over a hit enemy, the flash on the fragment that stopped a throw. It fades the
// first sprite and the first label its object has when it starts.
#pragma once
#include "core/Component.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {
class SpriteRenderer;
class Label;
}  // namespace engine

class FadeAway : public engine::Component {
 public:
  float Duration = 0.8f;  // seconds of game time
  float Rise = 0;         // units per second upward, in the parent's space
  float StartScale = 1;   // times the object's own scale, easing out to EndScale
  float EndScale = 1;
  float FadeFrom = 0.4f;  // share of the duration after which it fades

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<FadeAway>& t);

 private:
  void apply(float share);
  engine::Vec3 _scale{1, 1, 1};
  float _elapsed = 0;
  float _alpha = 1;  // the sprite's or label's own opacity when it began
  engine::Ref<engine::SpriteRenderer> _sprite;
  engine::Ref<engine::Label> _label;
};
