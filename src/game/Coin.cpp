// A coin slot on the shield, kept upright while the shield turns (see Coin.h).
#include "game/Coin.h"

#include <memory>

#include "core/World.h"
#include "game/GameManager.h"
#include "game/GameState.h"
#include "game/GameUtils.h"
#include "game/HitFeedback.h"

// Holds the coin's rotation at zero each frame and, on a trigger contact, leaves an effect and two
// sounds behind and hides the coin.
void Coin::LateUpdate() { GetObject().SetEulerAngles({0, 0, 0}); }

void Coin::OnTriggerEnter2D(const engine::Collider2D&) {
  const GameManager* gm = GameManager::Instance.Get();
  // Contacts after the game is over collect nothing.
  if (gm && gm->State() == GameState::GameOver) return;
  // The effect is placed by position, not under the coin, which is hidden below while the effect
  // still plays.
  engine::Object* effect = VFXCollect ? GetWorld()->Instantiate(*VFXCollect, GetObject().Position()) : nullptr;
  if (effect) HitFeedback::WithoutFlashIfCalm(*effect);
  Utils::Game::PlaySound(SFXHit);
  Utils::Game::PlaySound(SFXCollect);
  GetObject().SetActive(false);
  if (effect) GetWorld()->Destroy(effect, 2.0f);
}

void Coin::Reflect(engine::TypeBuilder<Coin>& t) {
  t.Field("VFXCollect", &Coin::VFXCollect).Field("SFXCollect", &Coin::SFXCollect).Field("SFXHit", &Coin::SFXHit);
}
