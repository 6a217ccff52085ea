// Playing a replay again (see ReplayPlayer.h).
#include "replay/ReplayPlayer.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/Time.h"
#include "core/Types.h"
#include "data/Player.h"
#include "game/GameManager.h"
#include "replay/PlayStart.h"
#include "replay/PlayState.h"

namespace replays {

ReplayPlayer::ReplayPlayer(Replay replay) : _replay(std::move(replay)) {}

void ReplayPlayer::begin(GameManager& game) {
  _game = &game;
  _began = true;
  StartPlayClock(_replay.seed);
  DataContainer::Player::Level(_replay.level);
  DataContainer::Player::Gold(_replay.gold);
  if (!_replay.weapon.empty()) {
    std::vector<std::string>& owned = DataContainer::Player::OwnedWeapons();
    if (std::find(owned.begin(), owned.end(), _replay.weapon) == owned.end()) owned.push_back(_replay.weapon);
    DataContainer::Player::SelectedWeapon(_replay.weapon);
  }
  _firstTick = engine::Time::FrameCount();
}

void ReplayPlayer::BeforeTick(engine::InputFrame& input) {
  if (!_began)
    if (GameManager* game = NewPlay(nullptr)) begin(*game);
  engine::InputFrame in;
  in.pointerHeld = _held.pointerHeld;
  in.pointerPosition = _held.pointerPosition;
  if (_game && !_finished && _next < _replay.inputs.size() &&
      _replay.inputs[_next].tick == engine::Time::FrameCount() - _firstTick) {
    const Replay::Input& r = _replay.inputs[_next++];
    in.pointerDown = r.down;
    in.pointerHeld = r.held;
    in.pointerPosition = r.position;
    in.keysDown = r.keys;
    in.focusLost = r.focusLost;
    _held = in;
  }
  input = in;
}

void ReplayPlayer::AfterTick() {
  const GameManager* game = _game.Get();
  if (_finished || !_began) return;
  if (!game) {  // the play screen went before the outcome's tick
    _finished = true;
    return;
  }
  const uint64_t ticks = engine::Time::FrameCount() - _firstTick + 1;
  if (ticks < _replay.ticks) return;
  _finished = true;
  _outcome = OutcomeName(game->State());
  _state = PlayStateHash(ticks);
}

uint64_t ReplayPlayer::TicksPlayed() const { return _began ? engine::Time::FrameCount() - _firstTick + 1 : 0; }

std::string ReplayPlayer::Line() const {
  return "replay: " + (_outcome.empty() ? std::string("no outcome") : _outcome) + ", ticks " +
         std::to_string(_replay.ticks) + ", state " + _state;
}

}  // namespace replays
