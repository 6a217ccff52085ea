// The order of a day's board and the counting tree that ranks an entry in O(log n). A score is
// the levels cleared (more is better) then the ticks taken (fewer is better), both bounded, so
// each score has a slot in a fixed range: slot 1 is the best score there can be, slot kSlots the
// worst. A Fenwick tree over the slots, kept in the database as one row per node that counts
// something, answers "how many entries are strictly better" by summing at most 22 nodes, and an
// entry added, removed or moved changes at most 22 nodes. Node kSlots (a power of two) counts
// every entry: the day's total.
#pragma once
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace server {

struct DailyScore {
  int Cleared = 0;    // levels of the day cleared, 0..kMaxCleared
  int64_t Ticks = 0;  // ticks the attempt took, 0..kMaxTicks

  friend bool operator==(const DailyScore&, const DailyScore&) = default;
};

class ScoreTree {
 public:
  static constexpr int kMaxCleared = 10;
  static constexpr int64_t kMaxTicks = 288000;  // 20 minutes at 240 Hz
  static constexpr int64_t kSlots = int64_t{1} << 22;

  // True when the score is within the bounds above.
  static bool InRange(DailyScore score);
  // The score's slot, 1 for the best possible score; better scores have smaller slots.
  static int64_t Slot(DailyScore score);
  // The nodes whose counts sum to the entries in slots 1..slot - 1: those strictly better.
  static std::vector<int64_t> BetterNodes(int64_t slot);
  // The node changes (node, delta) of an entry moving from `from` (none: a new entry) to `to`,
  // by node ascending, so that concurrent writers take the nodes' row locks in one order.
  static std::vector<std::pair<int64_t, int64_t>> Move(std::optional<int64_t> from, int64_t to);
};

}  // namespace server
