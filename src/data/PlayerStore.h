// The profile's record in the device's key-value store: seven keys, written in one transaction
// (the store write) and read back in a fixed order (the store read).
#pragma once
#include <string>

namespace DataContainer {

class PlayerStore {
 public:
  static inline const std::string NameKey = "DataContainer.Player.Name";
  static inline const std::string GoldKey = "DataContainer.Player.Gold";
  // Also the marker that a profile has been kept on this device.
  static inline const std::string GuidKey = "DataContainer.Player.Guid";
  static inline const std::string LevelKey = "DataContainer.Player.Level";
  static inline const std::string NextRewardTimeKey = "DataContainer.Player.NextRewardTime";
  static inline const std::string SelectedWeaponKey = "DataContainer.Player.SelectedWeapon";
  static inline const std::string OwnedWeaponsKey = "DataContainer.Player.OwnedWeapons";

  // Writes the whole profile to the seven keys, all of them or none. Does not fail for any
  // profile content (only when the store itself fails).
  static void Write();

  // Fills the profile from the seven keys in the order Name, Gold, Guid, Level, NextRewardTime,
  // SelectedWeapon, OwnedWeapons (the codes are appended to the list already held). Missing keys
  // read as 0 and the empty text. An identifier or a date text that cannot be parsed fails the
  // read at that step with std::invalid_argument; the earlier steps stay applied. Before the
  // error is passed on, the seven stored values are copied to a JSON file in the data folder,
  // named in the log, so that a later save cannot lose them.
  static void Read();
};

}  // namespace DataContainer
