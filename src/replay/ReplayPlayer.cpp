// Playing a replay again (see ReplayPlayer.h).
#include "replay/ReplayPlayer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/Time.h"
#include "core/Types.h"
#include "data/Player.h"
#include "game/DailyChallenge.h"
#include "game/GameManager.h"
#include "game/GameState.h"
#include "replay/PlayStart.h"
#include "replay/PlayState.h"

namespace replays {

ReplayPlayer::ReplayPlayer(Replay replay) : _replay(std::move(replay)) {}

void ReplayPlayer::begin(GameManager& game) {
  _game = &game;
  _began = true;
  if (!_replay.daily.empty() && !beginDaily()) {
    _finished = true;
    return;
  }
  StartPlayClock(_replay.seed);
  DataContainer::Player::Level(_replay.level);
  DataContainer::Player::Gold(_replay.gold);
  if (!_replay.weapon.empty() && _replay.daily.empty()) {
    std::vector<std::string>& owned = DataContainer::Player::OwnedWeapons();
    if (std::find(owned.begin(), owned.end(), _replay.weapon) == owned.end()) owned.push_back(_replay.weapon);
    DataContainer::Player::SelectedWeapon(_replay.weapon);
  }
  _firstTick = engine::Time::FrameCount();
}

bool ReplayPlayer::beginDaily() {
  const std::optional<DailyChallenge> day = DailyChallenge::ForDayInGame(_replay.daily);
  if (!day) {
    _refusal = "\"" + _replay.daily + "\" is no day";
    return false;
  }
  if (day->seed != _replay.seed || day->weapon != _replay.weapon) {
    _refusal = "its seed or weapon is not the challenge of " + _replay.daily;
    return false;
  }
  DailyRun::Begin(*day);
  return true;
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
  // A daily attempt ends at its first game over or when it clears the day, wherever the replay
  // says it ends: what it scores is what this run comes to.
  const bool dailyEnd =
      !_replay.daily.empty() && (game->State() == GameState::GameOver || game->State() == GameState::GameWon);
  if (ticks < _replay.ticks && !dailyEnd) return;
  _finished = true;
  _ticks = ticks;
  _cleared = _replay.daily.empty() ? 0 : DailyRun::Cleared();
  _outcome = OutcomeName(game->State());
  _state = PlayStateHash(ticks);
}

uint64_t ReplayPlayer::TicksPlayed() const { return _began ? engine::Time::FrameCount() - _firstTick + 1 : 0; }

bool ReplayPlayer::Matched() const {
  return _finished && _refusal.empty() && _outcome == _replay.outcome && _state == _replay.state &&
         _ticks == _replay.ticks && _cleared == _replay.cleared;
}

std::string ReplayPlayer::Line() const {
  if (!_refusal.empty()) return "replay: not played (" + _refusal + ")";
  std::string line = "replay: " + (_outcome.empty() ? std::string("no outcome") : _outcome);
  if (!_replay.daily.empty()) line += ", cleared " + std::to_string(_cleared);
  return line + ", ticks " + std::to_string(_ticks) + ", state " + _state;
}

}  // namespace replays
