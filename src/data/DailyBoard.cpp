// The daily board's answer read, and a run's time written (see DailyBoard.h).
#include "data/DailyBoard.h"

#include <fmt/format.h>
#include <algorithm>
#include <stdexcept>

namespace Service {

DailyBoard DailyBoard::Parse(std::string_view text) {
  DailyBoard board;
  try {
    Utils::JsonRecord::Read(Utils::JsonRecord::Parse(text), board);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string("the board cannot be read: ") + e.what());
  }
  return board;
}

std::vector<std::optional<DailyEntry>> BoardRows(const std::vector<DailyEntry>& top,
                                                 const std::optional<DailyBoard>& around, size_t slots) {
  constexpr size_t kNeighbours = 1;  // shown each side of the player below the top
  std::vector<std::optional<DailyEntry>> rows;
  const std::optional<DailyEntry>& player = around ? around->Player : std::nullopt;
  const auto mine = player ? std::find(around->Entries.begin(), around->Entries.end(), *player) : top.end();
  const bool inTop = !player || std::find(top.begin(), top.begin() + std::min(slots, top.size()), *player) !=
                                    top.begin() + std::min(slots, top.size());
  if (inTop || mine == around->Entries.end() || slots < 2 * kNeighbours + 3) {
    rows.assign(top.begin(), top.begin() + std::min(slots, top.size()));
    return rows;
  }
  // Below the player as many neighbours as there are, above the rest of the window.
  const auto& near = around->Entries;
  const size_t at = static_cast<size_t>(mine - near.begin());
  const size_t below = std::min(kNeighbours, near.size() - at - 1);
  const size_t above = std::min(at, 2 * kNeighbours - below);
  const size_t window = above + 1 + below;
  rows.assign(top.begin(), top.begin() + std::min(slots - window - 1, top.size()));
  rows.emplace_back(std::nullopt);
  rows.insert(rows.end(), near.begin() + static_cast<std::ptrdiff_t>(at - above),
              near.begin() + static_cast<std::ptrdiff_t>(at + below + 1));
  return rows;
}

std::string PlayTime(uint64_t ticks) {
  const uint64_t hundredths = (ticks * 100 + 120) / 240;  // rounded to the nearest
  return fmt::format("{}:{:02}.{:02}", hundredths / 6000, hundredths / 100 % 60, hundredths % 100);
}

}  // namespace Service
