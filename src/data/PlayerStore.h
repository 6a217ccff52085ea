// The profile's record in the device's key-value store: seven keys, written in one transaction
// (the store write) and read back in a fixed order (the store read). A value that cannot be read
// is never lost: the seven stored values are first copied to a file in the data folder.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "record/Guid.h"

namespace DataContainer {

// The store read's error: the keys whose stored values could not be read, and the copy kept.
class UnreadableProfile : public std::invalid_argument {
 public:
  UnreadableProfile(const std::string& message, std::vector<std::string> keys)
      : std::invalid_argument(message), _keys(std::move(keys)) {}
  const std::vector<std::string>& Keys() const { return _keys; }
  bool Holds(const std::string& key) const;

 private:
  std::vector<std::string> _keys;
};

class PlayerStore {
 public:
  // The identifier's key, also the marker that a profile has been kept on this device.
  static const std::string GuidKey;
  // The record's keys, in the order of its description (record/PlayerFields.h).
  static const std::vector<std::string>& Keys();

  // Writes the whole profile to the record's keys, all of them or none. Does not fail for any
  // profile content (only when the store itself fails).
  static void Write();

  // Fills the profile from the record's keys (the owned weapons' codes are appended to the list
  // already held). Missing keys read as 0 and the empty text. A value that cannot be read (an identifier or date text
  // that does not parse, an integer key holding a text, a blob or a number outside 32 bits, a text key holding anything
  // but a text) is copied first, with the six others, to a file in the data folder named in the log; then every
  // readable value is set, each unreadable one is set to its initial value, and the read fails with UnreadableProfile
  // naming the keys.
  static void Read();

  // The stored identifier: the all-zero one when the key is missing, no value when it is
  // stored but cannot be read.
  static std::optional<::Guid> StoredGuid();
  // True when any of the seven keys is stored.
  static bool HoldsAnyKey();
  // Copies the seven stored values, as stored, with the reason, to a new file
  // profile-unreadable-<time>.json in the data folder, and names it in the log. A copy that
  // cannot be made is logged too; nothing is thrown.
  static void KeepCopy(const std::string& reason);
};

}  // namespace DataContainer
