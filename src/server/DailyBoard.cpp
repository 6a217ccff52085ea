// Ranks of board entries from the counting tree, and new run ids.
#include "server/DailyBoard.h"

#include <fmt/format.h>

#include <stddef.h>
#include <initializer_list>
#include <memory>
#include <random>
#include <set>
#include <utility>

namespace server {

std::string DailyRunId() {
  thread_local std::mt19937_64 random{[] {
    std::random_device device;
    return (uint64_t{device()} << 32) ^ device();
  }()};
  return fmt::format("{:016x}", random());
}

std::vector<int64_t> RankNodes(const std::vector<DailyEntry>& entries) {
  std::set<int64_t> nodes{ScoreTree::kSlots};
  if (!entries.empty()) {
    int64_t first = ScoreTree::Slot(entries.front().Score);
    for (int64_t slot : {first, first + 1})
      for (int64_t node : ScoreTree::BetterNodes(slot)) nodes.insert(node);
  }
  return {nodes.begin(), nodes.end()};
}

int64_t CountAt(const std::map<int64_t, int64_t>& counts, int64_t node) {
  auto at = counts.find(node);
  return at == counts.end() ? 0 : at->second;
}

int64_t RankOf(int64_t slot, const std::map<int64_t, int64_t>& counts) {
  int64_t better = 0;
  for (int64_t node : ScoreTree::BetterNodes(slot)) better += CountAt(counts, node);
  return better + 1;
}

// The entries of the first one's slot that the list holds all come first in it; unless the list
// is all of that slot, they are every entry of the slot from the first on, so those before the
// first are the slot's count less them, and the first's place is its rank plus those.
void SetRanks(std::vector<DailyEntry>& entries, const std::map<int64_t, int64_t>& counts) {
  if (entries.empty()) return;
  int64_t first = ScoreTree::Slot(entries.front().Score);
  int64_t rank = RankOf(first, counts);
  int64_t inSlot = RankOf(first + 1, counts) - rank;
  size_t listed = 0;
  while (listed < entries.size() && entries[listed].Score == entries.front().Score) ++listed;
  int64_t place = rank + inSlot - static_cast<int64_t>(listed);
  for (size_t i = 0; i < entries.size(); ++i)
    entries[i].Rank = i < listed                                 ? rank
                      : entries[i].Score == entries[i - 1].Score ? entries[i - 1].Rank
                                                                 : place + static_cast<int64_t>(i);
}

void RankFromTheTop(std::vector<DailyEntry>& entries) {
  for (size_t i = 0; i < entries.size(); ++i)
    entries[i].Rank = i > 0 && entries[i].Score == entries[i - 1].Score ? entries[i - 1].Rank : int64_t(i) + 1;
}

}  // namespace server
