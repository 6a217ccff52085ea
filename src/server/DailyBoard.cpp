// Ranks of board entries from the counting tree, and new run ids.
#include "server/DailyBoard.h"

#include <fmt/format.h>

#include <random>
#include <set>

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
  for (const DailyEntry& e : entries)
    for (int64_t node : ScoreTree::BetterNodes(ScoreTree::Slot(e.Score))) nodes.insert(node);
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

void SetRanks(std::vector<DailyEntry>& entries, const std::map<int64_t, int64_t>& counts) {
  for (DailyEntry& e : entries) e.Rank = RankOf(ScoreTree::Slot(e.Score), counts);
}

void RankFromTheTop(std::vector<DailyEntry>& entries) {
  for (size_t i = 0; i < entries.size(); ++i)
    entries[i].Rank = i > 0 && entries[i].Score == entries[i - 1].Score ? entries[i - 1].Rank : int64_t(i) + 1;
}

}  // namespace server
