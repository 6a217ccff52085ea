// The values of one player record, as the profile holds them; the record's fields
// (record/PlayerFields.h) name these members.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "record/DateTime.h"
#include "record/Guid.h"

namespace record {

// The values of one player record; each starts as the profile's initial value.
struct PlayerValues {
  int32_t Gold = 0;
  ::Guid Guid;  // the all-zero GUID means no registered player
  int32_t Level = 0;
  std::string Name;
  DateTime NextRewardTime;  // the earliest date-time
  std::vector<std::string> OwnedWeapons;
  std::optional<std::string> SelectedWeapon;  // no value, which is not the empty text
  // The service's count of writes of the record: the revision the values are (in a reply) or are
  // based on (in a write); none where no revision is known. The profile itself keeps none.
  std::optional<int64_t> Revision;

  friend bool operator==(const PlayerValues&, const PlayerValues&) = default;
};

}  // namespace record
