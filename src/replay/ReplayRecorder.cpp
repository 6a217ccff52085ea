// Recording every play as a replay (see ReplayRecorder.h).
#include "replay/ReplayRecorder.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "core/Time.h"
#include "data/Player.h"
#include "game/DailyChallenge.h"
#include "game/GameManager.h"
#include "replay/PlayStart.h"
#include "replay/PlayState.h"
#include "store/PersistentFolder.h"

namespace replays {
namespace {
// File names that sort in the order the replays were made: milliseconds of the wall clock, then
// a count within the run.
std::string fileName(int count) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::string stamp = std::to_string(ms), n = std::to_string(count);
  stamp.insert(0, 15 - std::min<size_t>(15, stamp.size()), '0');
  n.insert(0, 4 - std::min<size_t>(4, n.size()), '0');
  return stamp + "-" + n + ".json";
}

void keepLatest(const std::filesystem::path& folder, size_t kept) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  for (size_t i = 0; i + kept < files.size(); ++i) std::filesystem::remove(files[i], ec);
}
}  // namespace

ReplayRecorder::ReplayRecorder(std::filesystem::path folder) : _folder(std::move(folder)) {}

void ReplayRecorder::begin(GameManager& game) {
  _game = &game;
  _replay = Replay{};
  _replay.build = BuildName();
  const DailyChallenge* daily = DailyRun::Current();
  _replay.seed = daily ? daily->seed : engine::Time::TickCount();  // every attempt at a day plays its seed
  StartPlayClock(_replay.seed);
  _replay.level = DataContainer::Player::Level();
  _replay.weapon = daily ? daily->weapon : DataContainer::Player::SelectedWeapon().value_or("");
  if (daily) _replay.daily = daily->date;
  _replay.gold = DataContainer::Player::Gold();
  _firstTick = engine::Time::FrameCount();
  _lastState = game.State();
  _held = false;
}

void ReplayRecorder::BeforeTick(const engine::InputFrame& input) {
  if (GameManager* game = NewPlay(_game.Get())) begin(*game);
  if (!_game) return;
  const bool happened = input.pointerDown || input.keysDown || input.focusLost || input.pointerHeld != _held;
  _held = input.pointerHeld;
  if (!happened) return;
  _replay.inputs.push_back({.tick = engine::Time::FrameCount() - _firstTick,
                            .down = input.pointerDown,
                            .held = input.pointerHeld,
                            .position = input.pointerPosition,
                            .keys = input.keysDown,
                            .focusLost = input.focusLost});
}

void ReplayRecorder::AfterTick() {
  const GameManager* game = _game.Get();
  if (!game) return;
  const GameState state = game->State();
  if (state == _lastState) return;
  _lastState = state;
  const std::string outcome = OutcomeName(state);
  if (outcome.empty()) return;
  // A daily attempt is one play from its first level to its end: its cleared levels are no outcome.
  if (!_replay.daily.empty() && state == GameState::EnemyDead) return;
  _replay.outcome = outcome;
  _replay.cleared = _replay.daily.empty() ? 0 : DailyRun::Cleared();
  _replay.ticks = engine::Time::FrameCount() - _firstTick + 1;
  _replay.state = PlayStateHash(_replay.ticks);
  _lastOutcome = _replay;
  write();
}

void ReplayRecorder::Resume(GameManager& game, uint64_t firstTick) {
  _game = &game;
  _replay = _lastOutcome;
  _firstTick = firstTick;
  _lastState = game.State();
  _held = false;
}

void ReplayRecorder::write() {
  // A replay that cannot be kept costs the player nothing: it is only logged.
  try {
    std::filesystem::create_directories(_folder);
    _lastFile = _folder / fileName(_written++);
    _replay.Save(_lastFile);
    keepLatest(_folder, kKept);
    engine::PersistentFolder::Persist();
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("The replay could not be kept: ") + e.what());
  }
}

}  // namespace replays
