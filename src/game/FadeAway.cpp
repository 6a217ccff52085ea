// Rising, fading effects (see FadeAway.h).
#include "game/FadeAway.h"

#include <algorithm>
#include <vector>

#include "core/Object.h"
#include "core/Time.h"
#include "core/World.h"
#include "render/SpriteRenderer.h"
#include "ui/Label.h"

// Records the object's scale and opacity at the start, then each frame moves it up and sets scale
// and opacity from the share of Duration that has passed, until it destroys the object. Working
// from the recorded values keeps the changes from compounding.
void FadeAway::Start() {
  _scale = GetObject().localScale;
  // Found once: an effect's object is made whole before it starts and gains no sprite or label later.
  _sprite = GetComponent<engine::SpriteRenderer>();
  _label = GetComponent<engine::Label>();
  // The sprite's opacity comes first; an object with both uses it for the label too.
  if (auto* sprite = _sprite.Get())
    _alpha = sprite->color.a;
  else if (auto* label = _label.Get())
    _alpha = label->color.a;
  apply(0);
}

void FadeAway::Update() {
  const float dt = engine::Time::DeltaTime();
  _elapsed += dt;
  GetObject().localPosition.y += Rise * dt;
  if (_elapsed >= Duration) {
    // Returns before apply, so the share handed on from here stays below 1.
    GetWorld()->Destroy(&GetObject());
    return;
  }
  apply(_elapsed / Duration);
}

void FadeAway::apply(float share) {
  // At half the duration this is 1 - 0.125 = 0.875, so most of the scaling is already done.
  const float eased = 1 - (1 - share) * (1 - share) * (1 - share);  // fast at first, then settling
  const float s = StartScale + (EndScale - StartScale) * eased;
  GetObject().localScale = {_scale.x * s, _scale.y * s, _scale.z};
  // With FadeFrom 0.4, a share of 0.7 gives 1 - 0.3 / 0.6 = 0.5. The floor keeps the divisor above
  // zero.
  const float fade = share <= FadeFrom ? 1 : 1 - (share - FadeFrom) / std::max(1e-3f, 1 - FadeFrom);
  if (auto* sprite = _sprite.Get()) sprite->color.a = _alpha * fade;
  if (auto* label = _label.Get()) {
    label->color.a = _alpha * fade;
    // The outline is only ever lowered: one at 0.5 stays there until fade drops below 0.5.
    label->outlineColor.a = std::min(label->outlineColor.a, fade);
  }
}

void FadeAway::Reflect(engine::TypeBuilder<FadeAway>& t) {
  t.Field("Duration", &FadeAway::Duration)
      .Field("Rise", &FadeAway::Rise)
      .Field("StartScale", &FadeAway::StartScale)
      .Field("EndScale", &FadeAway::EndScale)
      .Field("FadeFrom", &FadeAway::FadeFrom);
}
