// Recording every play as a replay (see ReplayRecorder.h).
#include "app/ReplayRecorder.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/PlayStart.h"
#include "app/PlayState.h"
#include "core/Log.h"
#include "core/Time.h"
#include "data/Player.h"
#include "game/GameManager.h"
#include "store/PersistentFolder.h"

namespace app {
namespace {
// File names that sort in the order the replays were made: milliseconds of the wall clock, then
// a count within the run.
std::string fileName(int count) {
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  std::string stamp = std::to_string(ms), n = std::to_string(count);
  // Zeros pad the time to 15 digits and the count to 4, so sorting the names as text follows time:
  // 1700000000000 and 7 give 001700000000000-0007.json. The min keeps the unsigned subtraction
  // from wrapping on longer numbers.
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
  // The oldest names go first: with 5 files and kept 3, i stops at 2 and two are removed. Adding
  // kept to i, rather than subtracting it from the size, avoids wrapping when there are fewer
  // files.
  for (size_t i = 0; i + kept < files.size(); ++i) std::filesystem::remove(files[i], ec);
}
}  // namespace

ReplayRecorder::ReplayRecorder(std::filesystem::path folder) : folder_(std::move(folder)) {}

void ReplayRecorder::begin(GameManager& game) {
  game_ = &game;
  replay_ = Replay{};
  replay_.build = BuildName();
  replay_.seed = engine::Time::TickCount();
  StartPlayClock(replay_.seed);
  replay_.level = DataContainer::Player::Level();
  replay_.weapon = DataContainer::Player::SelectedWeapon().value_or("");
  replay_.gold = DataContainer::Player::Gold();
  firstTick_ = engine::Time::FrameCount();
  // The state the play starts in is no change, so AfterTick does not act on it.
  lastState_ = game.State();
  held_ = false;
}

// An entry is kept only for a press, keys, lost focus or a change of held; ReplayPlayer repeats
// the held state and position in between. A pointer pressed at tick 10 and let go at 14 makes two
// entries.
void ReplayRecorder::BeforeTick(const engine::InputFrame& input) {
  if (GameManager* game = NewPlay(game_.Get())) begin(*game);
  if (!game_) return;
  const bool happened = input.pointerDown || input.keysDown || input.focusLost || input.pointerHeld != held_;
  held_ = input.pointerHeld;
  if (!happened) return;
  replay_.inputs.push_back({.tick = engine::Time::FrameCount() - firstTick_,
                            .down = input.pointerDown,
                            .held = input.pointerHeld,
                            .position = input.pointerPosition,
                            .keys = input.keysDown,
                            .focusLost = input.focusLost});
}

void ReplayRecorder::AfterTick() {
  const GameManager* game = game_.Get();
  if (!game) return;
  const GameState state = game->State();
  // Acting only on a change writes one file per outcome reached, not one per tick spent in it.
  if (state == lastState_) return;
  lastState_ = state;
  replay_.outcome = OutcomeName(state);
  if (replay_.outcome.empty()) return;
  replay_.ticks = engine::Time::FrameCount() - firstTick_ + 1;
  replay_.state = PlayStateHash(replay_.ticks);
  write();
}

void ReplayRecorder::write() {
  // A replay that cannot be kept costs the player nothing: it is only logged.
  try {
    std::filesystem::create_directories(folder_);
    lastFile_ = folder_ / fileName(written_++);
    replay_.Save(lastFile_);
    // Pruning after the save counts the new file among those kept, and Persist comes last to take
    // in both changes.
    keepLatest(folder_, kKept);
    engine::PersistentFolder::Persist();
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("The replay could not be kept: ") + e.what());
  }
}

}  // namespace app
