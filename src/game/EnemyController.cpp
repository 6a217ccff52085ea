// An enemy's health, hits and death (see EnemyController.h).
#include "game/EnemyController.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "anim/Armature.h"
#include "common/SkeletalAnimationExtensions.h"
#include "core/Coroutine.h"
#include "game/GameManager.h"
#include "game/GameState.h"
#include "game/GameUtils.h"
#include "game/HealthBar.h"

// Takes weapon damage off the enemy's health and answers with sound, animation, health bar and, on
// a lethal hit, the change of game state. Start finds the armature and the bar that the later
// calls use. The sounds, state and bar change within GetDamage itself, while a routine brings the
// enemy back to "Idle" after a hit.
void EnemyController::Start() {
  _armatureComponent = Armature ? Armature->GetComponent<engine::Armature>() : nullptr;
  fadeIn("Idle");
  _healthBar = HealthBar ? HealthBar->GetComponent<::HealthBar>() : nullptr;
  if (_healthBar && _healthBar->IsActiveAndEnabled()) _healthBar->SetMaxHealth(Health);
}

void EnemyController::fadeIn(const char* animation, int playTimes) {
  if (_armatureComponent)
    _armatureComponent->FadeIn(animation, -1, playTimes, 0, "", engine::AnimationFadeOutMode::SameLayerAndGroup);
}

void EnemyController::GetDamage(int32_t damage) {
  // The unclamped result decides: 30 health less 45 is -15, which is stored as 0 and is lethal; 30
  // less 29 leaves 1 and the enemy lives.
  const int32_t remaining = Health - damage;
  Health = remaining < 0 ? 0 : remaining;
  if (remaining >= 1) {
    playHit();
  } else {
    playDead();
    // Set before this call returns, because GameManager::Process reads the state right after the
    // hit to see whether the level is cleared.
    if (GameManager* gm = GameManager::Instance.Get()) gm->State(GameState::EnemyDead);
  }
  if (!_healthBar) throw std::runtime_error("EnemyController on '" + GetObject().Path() + "' has no HealthBar");
  // The bar gets the whole damage, not just the health that was left.
  _healthBar->Decrease(damage);
}

void EnemyController::playHit() {
  Utils::Game::PlaySound(SFxHit);
  StartRoutine(PlayHitAnimation());
}

void EnemyController::playDead() {
  Utils::Game::PlaySound(SFxDead);
  StartRoutine(PlayDeadAnimation());
}

engine::Routine EnemyController::PlayHitAnimation() {
  fadeIn("GotShot");
  // Waits so that "Idle" does not cut the hit animation short; without an armature there is
  // nothing to wait for.
  if (_armatureComponent) co_await SkeletalAnimationExtensions::WaitForEndOf(*_armatureComponent, "GotShot");
  fadeIn("Idle");
}

engine::Routine EnemyController::PlayDeadAnimation() {
  // One play, with no return to "Idle" afterwards.
  fadeIn("Dead", 1);
  // Nothing is awaited here, so this statement is what makes the function a coroutine.
  co_return;
}

void EnemyController::Reflect(engine::TypeBuilder<EnemyController>& t) {
  t.Field("Health", &EnemyController::Health)
      .Field("Armature", &EnemyController::Armature)
      .Field("HealthBar", &EnemyController::HealthBar)
      .Field("SFxHit", &EnemyController::SFxHit)
      .Field("SFxDead", &EnemyController::SFxDead);
}
