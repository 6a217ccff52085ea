// Rising, fading effects (see FadeAway.h).
#include "game/FadeAway.h"

#include <algorithm>

#include "core/Time.h"
#include "core/World.h"
#include "render/SpriteRenderer.h"
#include "ui/Label.h"

void FadeAway::Start() {
  _scale = GetObject().localScale;
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) _alpha = sprite->color.a;
  else if (auto* label = GetComponent<engine::Label>()) _alpha = label->color.a;
  apply(0);
}

void FadeAway::Update() {
  const float dt = engine::Time::DeltaTime();
  _elapsed += dt;
  GetObject().localPosition.y += Rise * dt;
  if (_elapsed >= Duration) {
    GetWorld()->Destroy(&GetObject());
    return;
  }
  apply(_elapsed / Duration);
}

void FadeAway::apply(float share) {
  const float eased = 1 - (1 - share) * (1 - share) * (1 - share);  // fast at first, then settling
  const float s = StartScale + (EndScale - StartScale) * eased;
  GetObject().localScale = {_scale.x * s, _scale.y * s, _scale.z};
  const float fade = share <= FadeFrom ? 1 : 1 - (share - FadeFrom) / std::max(1e-3f, 1 - FadeFrom);
  if (auto* sprite = GetComponent<engine::SpriteRenderer>()) sprite->color.a = _alpha * fade;
  if (auto* label = GetComponent<engine::Label>()) {
    label->color.a = _alpha * fade;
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
