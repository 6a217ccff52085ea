// The player record: the profile as the JSON object the remote service exchanges, one member per
// field of the record's description (record/PlayerFields.h: "Gold", "Guid", "Level", "Name",
// "NextRewardTime", "OwnedWeapons" and "SelectedWeapon").
#pragma once
#include <string>
#include <string_view>

namespace Service {

class PlayerRecord {
 public:
  // The current profile, indented one member per line; no selected weapon is written as "" and
  // the reward time as "yyyy-MM-ddTHH:mm:ss".
  static std::string Compose();
  // Parses the whole record, then sets each profile property whose member is present (the owned
  // weapons are replaced). Members it does not know are ignored. Fails with
  // std::invalid_argument, changing nothing, on invalid JSON, a value that is not an object, or a
  // member of the wrong type (a GUID or date-time text that does not parse included).
  static void Apply(std::string_view text);
};

}  // namespace Service
