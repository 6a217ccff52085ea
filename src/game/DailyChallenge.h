// DailyChallenge: the one run a UTC day offers every player. It is made from the day alone, so
// every player on every build gets the same run: kLevels levels of the game's own chapters, the
// k-th drawn from the k-th of kLevels equal stretches of all levels (so each is further on, and
// harder, than the last), one weapon of the weapon table, and the seed the play's clock and random
// source start from. One life: a fragment ends the attempt. The score is the levels cleared, then
// the fewer ticks.
//
// DailyRun is the attempt being played, if any (one at a time, process-wide): the play screen
// reads its levels and weapon instead of the profile's, and counts its cleared levels.
//
//   DailyRun::Begin(*DailyChallenge::ForDay("2027-01-02", chapters.TotalLevel(), weapons.Codes()));
//   world.LoadScreen("Game");
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct DailyChallenge {
  static constexpr int32_t kLevels = 10;

  std::string date;  // "YYYY-MM-DD"
  int32_t seed = 0;
  std::string weapon;
  std::vector<int32_t> levels;  // player levels, in playing order

  // The challenge of a day, over the player levels 0..totalLevels-1 and the weapon codes given
  // (the weapon table's order); none when `date` is no day or there is no level or weapon.
  static std::optional<DailyChallenge> ForDay(std::string_view date, int32_t totalLevels,
                                              const std::vector<std::string>& weapons);
  // The same, over the chapters and weapons of the running game (its boot screen's managers);
  // fails with std::runtime_error when they are not there.
  static std::optional<DailyChallenge> ForDayInGame(std::string_view date);
};

class DailyRun {
 public:
  static void Begin(DailyChallenge challenge);
  static void End();
  // The challenge being played; none outside an attempt.
  static const DailyChallenge* Current();
  static int32_t Cleared();
  // Counts the level on screen as cleared; true when it was the last one.
  static bool LevelCleared();
  // The player level of the level to play now (the first not cleared).
  static int32_t LevelToPlay();
};
