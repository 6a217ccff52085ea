// The start of a play (see PlayStart.h).
#include "replay/PlayStart.h"

#include "core/Random.h"
#include "core/Ref.h"
#include "core/Time.h"
#include "game/GameManager.h"

namespace replays {

GameManager* NewPlay(const GameManager* known) {
  GameManager* game = GameManager::Instance.Get();
  return game && game != known && !game->Started() ? game : nullptr;
}

void StartPlayClock(int32_t seed) {
  engine::Time::SetSimulatedTickStart(seed);
  engine::Random::InitState(seed);
}

}  // namespace replays
