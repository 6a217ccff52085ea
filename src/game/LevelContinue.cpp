// The level-up panel's continue action (see LevelContinue.h).
#include "game/LevelContinue.h"

#include <memory>

#include "core/Ref.h"
#include "game/GameManager.h"
#include "game/GameState.h"

// Answers the continue button by writing Play through GameManager's State setter; without a live
// manager the press does nothing.
void LevelContinue::Continue() {
  if (GameManager* gm = GameManager::Instance.Get()) gm->State(GameState::Play);
}

void LevelContinue::Reflect(engine::TypeBuilder<LevelContinue>& t) {
  t.Operation("Continue", &LevelContinue::Continue);
}
