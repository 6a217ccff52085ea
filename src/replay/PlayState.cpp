// The hash of a play's state (see PlayState.h).
#include "replay/PlayState.h"

#include "core/Object.h"
#include "core/Random.h"
#include "core/Ref.h"
#include "core/StateHash.h"
#include "data/Player.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "game/DailyChallenge.h"
#include "game/GameManager.h"

namespace replays {

std::string OutcomeName(GameState state) {
  switch (state) {
    case GameState::GameOver: return "game over";
    case GameState::EnemyDead: return "level won";
    case GameState::GameWon: return "game won";
    default: return "";
  }
}

std::string PlayStateHash(uint64_t ticks) {
  const GameManager* game = GameManager::Instance.Get();
  if (!game) return "";
  engine::StateHash h;
  h.Add(ticks);
  h.Add(static_cast<uint64_t>(game->State()));
  h.Add(static_cast<uint64_t>(static_cast<uint32_t>(DataContainer::Player::Level())));
  h.Add(static_cast<uint64_t>(static_cast<uint32_t>(DataContainer::Player::Gold())));
  h.Add(engine::Random::Fingerprint());
  if (DailyRun::Current()) h.Add(static_cast<uint64_t>(DailyRun::Cleared()));
  h.AddTree(game->GetObject());
  const ChapterManager* chapters = ChapterManager::Instance.Get();
  if (const Chapter* chapter = chapters ? chapters->CurrentChapter() : nullptr) h.AddTree(chapter->GetObject());
  return h.Hex();
}

}  // namespace replays
