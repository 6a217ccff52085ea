// FadeAway: a short-lived effect that rises, scales and fades out, then destroys its object: the
// damage number over a hit enemy, the flash on the fragment that stopped a throw. It fades every
// sprite and label on its object.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

class FadeAway : public engine::Component {
 public:
  float Duration = 0.8f;   // seconds of game time
  float Rise = 0;          // units per second upward, in the parent's space
  float StartScale = 1;    // times the object's own scale, easing out to EndScale
  float EndScale = 1;
  float FadeFrom = 0.4f;   // share of the duration after which it fades

  FadeAway() = default;
  FadeAway(const FadeAway& other)
      : engine::Component(other),
        Duration(other.Duration),
        Rise(other.Rise),
        StartScale(other.StartScale),
        EndScale(other.EndScale),
        FadeFrom(other.FadeFrom) {}

  void Start() override;
  void Update() override;

  static void Reflect(engine::TypeBuilder<FadeAway>& t);

 private:
  void apply(float share);
  engine::Vec3 _scale{1, 1, 1};
  float _elapsed = 0;
  float _alpha = 1;  // the sprites' and labels' own opacity when it began
};
