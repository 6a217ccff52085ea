// The daily challenge's board as the player service answers it (GET /api/daily/<day>/board):
// the day, how many players have a run on it, the entries best first (equal scores share a rank)
// and, asked around a player, that player's own entry. No entry names a player's identifier; a
// name is the player's as typed, plain text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/JsonRecord.h"

namespace Service {

struct DailyEntry {
  int32_t Rank = 0;
  std::string Name;
  int32_t Cleared = 0;
  uint64_t Ticks = 0;
  std::string Run;  // the run's id, to watch it (GET /api/daily/<day>/runs/<id>)
  bool operator==(const DailyEntry&) const = default;
  static auto Fields() {
    return std::make_tuple(Utils::Field{"Rank", &DailyEntry::Rank}, Utils::Field{"Name", &DailyEntry::Name},
                           Utils::Field{"Cleared", &DailyEntry::Cleared}, Utils::Field{"Ticks", &DailyEntry::Ticks},
                           Utils::Field{"Run", &DailyEntry::Run});
  }
};

struct DailyBoard {
  std::string Day;
  int64_t Total = 0;
  std::optional<DailyEntry> Player;  // asked around a player: theirs, none without a run
  std::vector<DailyEntry> Entries;
  static auto Fields() {
    return std::make_tuple(Utils::Field{"Day", &DailyBoard::Day}, Utils::Field{"Total", &DailyBoard::Total},
                           Utils::Field{"Player", &DailyBoard::Player}, Utils::Field{"Entries", &DailyBoard::Entries});
  }

  // Fails with std::invalid_argument naming the first thing wrong.
  static DailyBoard Parse(std::string_view text);
};

// The rows a board of `slots` rows shows: the top entries, or, for a player below them, the
// first of the top, a gap (none) and the player's entry among its neighbours from `around`.
std::vector<std::optional<DailyEntry>> BoardRows(const std::vector<DailyEntry>& top,
                                                 const std::optional<DailyBoard>& around, size_t slots);

// The time a run took, from its ticks at 240 a second: "1:18.34" (minutes, seconds, hundredths).
std::string PlayTime(uint64_t ticks);

}  // namespace Service
