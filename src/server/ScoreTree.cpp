// The slots and node paths of the board's counting tree.
#include "server/ScoreTree.h"

#include <map>

namespace server {

bool ScoreTree::InRange(DailyScore score) {
  return score.Cleared >= 0 && score.Cleared <= kMaxCleared && score.Ticks >= 0 && score.Ticks <= kMaxTicks;
}

int64_t ScoreTree::Slot(DailyScore score) {
  // A level weighs kMaxTicks + 1, more than the ticks can add, so scores must be InRange or slots
  // would collide.
  int64_t worseFirst = int64_t{score.Cleared} * (kMaxTicks + 1) + (kMaxTicks - score.Ticks);
  int64_t bestKey = int64_t{kMaxCleared} * (kMaxTicks + 1) + kMaxTicks;
  // 10 levels in 0 ticks gives slot 1; 0 levels in 288000 ticks gives 3168011, still below kSlots.
  return bestKey - worseFirst + 1;
}

std::vector<int64_t> ScoreTree::BetterNodes(int64_t slot) {
  std::vector<int64_t> nodes;
  // Dropping the lowest set bit moves to the preceding range: slot 8 reads nodes 7, 6, 4; slot 1
  // reads none.
  for (int64_t i = slot - 1; i > 0; i -= i & -i) nodes.push_back(i);
  return nodes;
}

std::vector<std::pair<int64_t, int64_t>> ScoreTree::Move(std::optional<int64_t> from, int64_t to) {
  std::map<int64_t, int64_t> deltas;
  for (int64_t i = to; i <= kSlots; i += i & -i) ++deltas[i];
  if (from)
    for (int64_t i = *from; i <= kSlots; i += i & -i) --deltas[i];
  std::vector<std::pair<int64_t, int64_t>> out;
  // Shared nodes cancel out: from 6 to 5 leaves only node 5, +1.
  for (auto [node, delta] : deltas)
    if (delta != 0) out.emplace_back(node, delta);
  return out;
}

}  // namespace server
