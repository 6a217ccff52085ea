// Playing a replay again (see ReplayPlayer.h).
#include "app/ReplayPlayer.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/PlayStart.h"
#include "app/PlayState.h"
#include "core/Time.h"
#include "core/Types.h"
#include "data/Player.h"
#include "game/GameManager.h"

namespace app {

ReplayPlayer::ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}

// Mirrors ReplayRecorder::begin: the clock starts from the saved seed and firstTick_ is taken
// after that, so tick offsets count from the same point in both.
void ReplayPlayer::begin(GameManager& game) {
  game_ = &game;
  began_ = true;
  StartPlayClock(replay_.seed);
  DataContainer::Player::Level(replay_.level);
  DataContainer::Player::Gold(replay_.gold);
  if (!replay_.weapon.empty()) {
    std::vector<std::string>& owned = DataContainer::Player::OwnedWeapons();
    // The weapon joins the owned list only when it is missing, so it is not listed twice, and
    // before it is selected.
    if (std::find(owned.begin(), owned.end(), replay_.weapon) == owned.end()) owned.push_back(replay_.weapon);
    DataContainer::Player::SelectedWeapon(replay_.weapon);
  }
  firstTick_ = engine::Time::FrameCount();
}

void ReplayPlayer::BeforeTick(engine::InputFrame& input) {
  if (!began_)
    if (GameManager* game = NewPlay(nullptr)) begin(*game);
  // Only held and position carry over from the last entry; a press, keys or lost focus last one
  // tick. An entry for tick 5 with the pointer down and held gives a press at 5 and just held from
  // 6 until the next entry.
  engine::InputFrame in;
  in.pointerHeld = held_.pointerHeld;
  in.pointerPosition = held_.pointerPosition;
  if (game_ && !finished_ && next_ < replay_.inputs.size() &&
      replay_.inputs[next_].tick == engine::Time::FrameCount() - firstTick_) {
    const Replay::Input& r = replay_.inputs[next_++];
    in.pointerDown = r.down;
    in.pointerHeld = r.held;
    in.pointerPosition = r.position;
    in.keysDown = r.keys;
    in.focusLost = r.focusLost;
    held_ = in;
  }
  input = in;
}

void ReplayPlayer::AfterTick() {
  const GameManager* game = game_.Get();
  if (finished_ || !began_) return;
  if (!game) {  // the play screen went before the outcome's tick
    finished_ = true;
    return;
  }
  // The first tick counts as 1, as in ReplayRecorder::AfterTick, so the hash is taken at the same
  // count.
  const uint64_t ticks = engine::Time::FrameCount() - firstTick_ + 1;
  if (ticks < replay_.ticks) return;
  finished_ = true;
  outcome_ = OutcomeName(game->State());
  state_ = PlayStateHash(ticks);
}

std::string ReplayPlayer::Line() const {
  return "replay: " + (outcome_.empty() ? std::string("no outcome") : outcome_) + ", ticks " +
         std::to_string(replay_.ticks) + ", state " + state_;
}

}  // namespace app
