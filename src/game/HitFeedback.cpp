// Shake, numbers, flash and buzz on hits (see HitFeedback.h).
#include "game/HitFeedback.h"

#include <string>
#include <vector>

#include "common/ComfortSettings.h"
#include "core/World.h"
#include "game/CameraShake.h"
#include "game/FadeAway.h"
#include "input/Haptics.h"
#include "render/Camera.h"
#include "render/SpriteRenderer.h"
#include "ui/Label.h"

namespace {
constexpr float kHitShake = 0.12f, kHitShakeSeconds = 0.18f;
constexpr float kShieldShake = 0.3f, kShieldShakeSeconds = 0.3f;
constexpr int kHitBuzzMs = 25, kShieldBuzzMs = 70;
constexpr float kNumberAbove = 1.8f;  // world units above the point of the hit
constexpr float kNumberLean = 60;     // canvas units left or right

void shake(float strength, float seconds) {
  // Reduced motion stops the shake here for both kinds of hit; the buzz has its own setting, so a
  // calm screen can still vibrate.
  if (ComfortSettings::IsReducedMotion) return;
  if (CameraShake* camera = CameraShake::Instance.Get()) camera->Shake(strength, seconds);
}
void buzz(int milliseconds) {
  if (ComfortSettings::IsVibrationOn) engine::Haptics::Vibrate(milliseconds);
}
}  // namespace

engine::Ref<HitFeedback> HitFeedback::Instance;

void HitFeedback::Awake() { Instance = this; }

void HitFeedback::EnemyHit(engine::Vec3 at, int32_t damage) {
  shake(kHitShake, kHitShakeSeconds);
  buzz(kHitBuzzMs);
  const CameraShake* camera = CameraShake::Instance.Get();
  // The view comes from the object that carries CameraShake, so the number needs that component
  // even when shaking is turned off.
  const engine::Camera* view = camera ? camera->GetComponent<engine::Camera>() : nullptr;
  // Shake and buzz have already been asked for, so without a template or a camera only the number
  // is dropped.
  if (!DamageNumber || !view) return;
  engine::Object* number = GetWorld()->Instantiate(*DamageNumber, &GetObject());
  const engine::Vec2 p = view->WorldToCanvas(at + engine::Vec3{0, kNumberAbove, 0});
  // The count is read before it goes up: the first hit (0) leans 60 units left, the second (1) 60
  // right, which keeps quick hits in a row from covering each other.
  number->localPosition = {p.x + (_hits++ % 2 == 0 ? -kNumberLean : kNumberLean), p.y, 0};
  if (auto* label = number->GetComponent<engine::Label>()) label->text("-" + std::to_string(damage));
  // The copy starts inactive like its template, so it shows only after its place and text are set.
  number->SetActive(true);
}

void HitFeedback::ShieldHit(engine::Vec3 at) {
  shake(kShieldShake, kShieldShakeSeconds);
  buzz(kShieldBuzzMs);
  // Two glows share one point: a wide orange one of scale 7 and a paler one of 3.4, about half as
  // wide, for a bright centre.
  flash(at, {1, 0.42f, 0.22f, 0.9f}, 7.0f);
  flash(at, {1, 0.95f, 0.8f, 1}, 3.4f);
}

void HitFeedback::WithoutFlashIfCalm(engine::Object& effect) {
  // Without reduced motion the effect is left as it is; otherwise it is changed in place, and one
  // that has no Flash child stays whole.
  if (!ComfortSettings::IsReducedMotion) return;
  if (engine::Object* flash = effect.FindChild("Flash")) flash->SetActive(false);
}

void HitFeedback::flash(engine::Vec3 at, engine::Color color, float scale) {
  // Checked before the object is made, so neither a missing sprite nor reduced motion leaves an
  // empty object in the world.
  if (!Flash || ComfortSettings::IsReducedMotion) return;
  engine::Object* glow = GetWorld()->CreateObject("Fragment Flash");
  glow->layer = engine::Layers::NameToLayer("VFx");
  glow->localPosition = at;
  glow->localScale = {scale, scale, 1};
  auto* sprite = glow->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = Flash;
  sprite->color = color;
  sprite->sortingOrder = 50;
  auto* fade = glow->AddComponent<FadeAway>();
  fade->Duration = 0.4f;
  fade->StartScale = 0.5f;
  fade->EndScale = 1.2f;
  fade->FadeFrom = 0.25f;
}

void HitFeedback::Reflect(engine::TypeBuilder<HitFeedback>& t) {
  t.Field("DamageNumber", &HitFeedback::DamageNumber).Field("Flash", &HitFeedback::Flash);
}
