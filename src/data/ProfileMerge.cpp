// The three-way merge of a player's profile (see ProfileMerge.h).
#include "data/ProfileMerge.h"
#include "record/DateTime.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace Service {
namespace {

// Both devices' changes count, since the local difference from the base is added to the service's
// balance: base 100, mine 70, theirs 250 gives 220. The sum is taken in 64 bits because it can
// leave the 32-bit range before the clamp.
int32_t mergedGold(int32_t base, int32_t mine, int32_t theirs) {
  const int64_t gold = int64_t(theirs) + (int64_t(mine) - int64_t(base));
  return static_cast<int32_t>(std::clamp<int64_t>(gold, 0, std::numeric_limits<int32_t>::max()));
}

bool owns(const std::vector<std::string>& owned, const std::string& code) {
  return std::find(owned.begin(), owned.end(), code) != owned.end();
}

// The search runs on the growing result, so a code repeated in `mine` is added once.
std::vector<std::string> allOwned(const std::vector<std::string>& theirs, const std::vector<std::string>& mine) {
  std::vector<std::string> all = theirs;
  for (const std::string& code : mine)
    if (!owns(all, code)) all.push_back(code);
  return all;
}

}  // namespace

PlayerValues ProfileMerge::Merge(const PlayerValues& base, const PlayerValues& mine, const PlayerValues& theirs) {
  // Fields not set below keep the service's values, among them the revision the next write must
  // name.
  PlayerValues merged = theirs;
  merged.Level = std::max(mine.Level, theirs.Level);
  merged.Gold = mergedGold(base.Gold, mine.Gold, theirs.Gold);
  merged.OwnedWeapons = allOwned(theirs.OwnedWeapons, mine.OwnedWeapons);
  // Checking ownership in `mine` is enough, as the merged list holds all of its weapons.
  if (mine.SelectedWeapon != base.SelectedWeapon && mine.SelectedWeapon &&
      owns(mine.OwnedWeapons, *mine.SelectedWeapon))
    merged.SelectedWeapon = mine.SelectedWeapon;
  if (mine.Name != base.Name) merged.Name = mine.Name;
  merged.NextRewardTime = std::max(mine.NextRewardTime, theirs.NextRewardTime);
  return merged;
}

}  // namespace Service
