// The player profile: one set of process-wide values for the single local player. Setting a
// property saves nothing; Service::Player saves and loads the whole profile.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Base.h"
#include "record/DateTime.h"
#include "record/Guid.h"
#include "record/PlayerValues.h"

namespace DataContainer {

class Player : public Base {
 public:
  // The all-zero GUID (initially) means that no player has registered.
  static const ::Guid& Guid();
  static void Guid(const ::Guid& value);
  static const std::string& Name();
  static void Name(std::string value);
  static int32_t Level();
  static void Level(int32_t value);
  static int32_t Gold();
  static void Gold(int32_t value);
  // Codes of the owned weapons in order of acquisition; the list can be changed in place.
  static std::vector<std::string>& OwnedWeapons();
  static void OwnedWeapons(std::vector<std::string> value);
  // Code of the weapon used in play; initially no value, which is not the empty text.
  static const std::optional<std::string>& SelectedWeapon();
  static void SelectedWeapon(std::optional<std::string> value);
  // From when the reward chest can be opened; initially the earliest date-time.
  static const DateTime& NextRewardTime();
  static void NextRewardTime(const DateTime& value);

  // The whole profile as the player record's values, for what reads or writes every field (the
  // store, the JSON record).
  static record::PlayerValues& Values();
};

}  // namespace DataContainer
