// The player record: the profile as the JSON object the remote service exchanges, one member per
// field of the record's description (record/PlayerFields.h: "Gold", "Guid", "Level", "Name",
// "NextRewardTime", "OwnedWeapons", "SelectedWeapon", and "Revision", the service's count of
// writes of the record, where one is known).
#pragma once
#include <string>
#include <string_view>

#include "record/PlayerValues.h"

namespace Service {

// The values of one player record, apart from the process-wide profile (the online mode merges
// three of them: what the service had, what this device has, what the service has now).
using PlayerValues = record::PlayerValues;

class PlayerRecord {
 public:
  // The current profile, indented one member per line; no selected weapon is written as "" and
  // the reward time as "yyyy-MM-ddTHH:mm:ss".
  static std::string Compose();
  // The values as a record, "Revision" included when they have one.
  static std::string Compose(const PlayerValues& values);
  // Parses the whole record, then sets each profile property whose member is present (the owned
  // weapons are replaced). Members it does not know are ignored. Fails with
  // std::invalid_argument, changing nothing, on invalid JSON, a value that is not an object, or a
  // member of the wrong type (a GUID or date-time text that does not parse included).
  static void Apply(std::string_view text);
  // The record's values: each member present over the current profile's value; fails as Apply.
  static PlayerValues Read(std::string_view text);
  // The profile's values, and the profile set to values (its revision is not the profile's).
  static PlayerValues Current();
  static void Set(const PlayerValues& values);
};

}  // namespace Service
