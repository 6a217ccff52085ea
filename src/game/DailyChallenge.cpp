// The day's challenge and the attempt being played (see DailyChallenge.h).
#include "game/DailyChallenge.h"

#include <stddef.h>
#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/ProcessState.h"
#include "core/Ref.h"
#include "game/ChapterManager.h"
#include "game/WeaponManager.h"
#include "record/DayText.h"

namespace {

// splitmix64: a small generator of the challenge's own, apart from the play's random source.
uint64_t next(uint64_t& state) {
  // Each call moves the state on by a fixed step before mixing it, so a value depends on the start
  // state and on how many draws came before.
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::optional<DailyChallenge> current;
// Levels of the current attempt cleared so far; Begin, End and the process reset zero it together
// with changing the attempt.
int32_t cleared = 0;
const bool registered = engine::ProcessState::Register([] {
  current.reset();
  cleared = 0;
});

}  // namespace

std::optional<DailyChallenge> DailyChallenge::ForDay(std::string_view date, int32_t totalLevels,
                                                     const std::vector<std::string>& weapons) {
  const std::optional<int64_t> day = record::DayText::Parse(date);
  if (!day || totalLevels <= 0 || weapons.empty()) return std::nullopt;
  // The day's number is the only thing that varies the start state, so equal dates give equal
  // draws.
  uint64_t state = 0x6761707374726B65ull ^ static_cast<uint64_t>(*day);
  DailyChallenge c;
  c.date = std::string(date);
  // The order of draws is part of the result: seed, weapon, then levels. Moving or adding a draw
  // changes the challenge of every day.
  c.seed = static_cast<int32_t>(static_cast<uint32_t>(next(state)));
  c.weapon = weapons[next(state) % weapons.size()];
  for (int32_t k = 0; k < kLevels; ++k) {
    // With 25 levels, k = 1 gives from 2 and to 5, so one of levels 2 to 4 is drawn. The 64-bit
    // product cannot overflow.
    const int64_t from = int64_t{k} * totalLevels / kLevels;
    // With fewer levels than kLevels a stretch can be empty; the max keeps one level in it, so the
    // modulo never divides by zero. With 4 levels, k = 0 and k = 1 both give level 0.
    const int64_t to = std::max(from + 1, int64_t{k + 1} * totalLevels / kLevels);  // one past the stretch
    c.levels.push_back(
        static_cast<int32_t>(from + static_cast<int64_t>(next(state) % static_cast<uint64_t>(to - from))));
  }
  return c;
}

std::optional<DailyChallenge> DailyChallenge::ForDayInGame(std::string_view date) {
  const ChapterManager* chapters = ChapterManager::Instance.Get();
  const WeaponManager* weapons = WeaponManager::Instance.Get();
  if (!chapters || !weapons)
    throw std::runtime_error("the daily challenge needs the boot screen's chapters and weapons");
  return ForDay(date, chapters->TotalLevel() + 1, weapons->Codes());  // levels 0 to the last boss
}

void DailyRun::Begin(DailyChallenge challenge) {
  (void)registered;
  // The challenge comes by value, so a caller may pass the current one itself, as
  // GameManager::RestartLevel does.
  current = std::move(challenge);
  cleared = 0;
}

void DailyRun::End() {
  current.reset();
  cleared = 0;
}

const DailyChallenge* DailyRun::Current() { return current ? &*current : nullptr; }

int32_t DailyRun::Cleared() { return cleared; }

bool DailyRun::LevelCleared() {
  if (!current) return false;
  // The cap keeps the count within the levels, so further calls after the last still return true.
  cleared = std::min<int32_t>(cleared + 1, static_cast<int32_t>(current->levels.size()));
  return cleared == static_cast<int32_t>(current->levels.size());
}

int32_t DailyRun::LevelToPlay() {
  // Once everything is cleared the index stays on the last level: 10 cleared of 10 gives index 9.
  if (!current || current->levels.empty()) return 0;
  return current
      ->levels[static_cast<size_t>(std::min<int32_t>(cleared, static_cast<int32_t>(current->levels.size()) - 1))];
}
