// The player record the game's online mode sends and reads, and the checks a body must pass before
// the service stores it. The GUID is the player's only credential, so the record is taken whole or
// refused with a reason that names the offending member.
#pragma once
#include <stddef.h>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A body that is not a player record; what() is a one-line reason for the client.
class EntryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PlayerEntry {
  std::string Guid;
  int32_t Gold = 0;
  int32_t Level = 0;
  std::string Name;
  std::string NextRewardTime;  // kept as the text the game wrote
  std::vector<std::string> OwnedWeapons;
  std::string SelectedWeapon;
  // The revision of the stored record this one is based on (in a write) or is (in a reply). A
  // write without one (an older client) replaces the record whatever its revision.
  std::optional<int64_t> Revision;

  friend bool operator==(const PlayerEntry&, const PlayerEntry&) = default;

  // Reads a request body, taking only what the game can read back. Throws EntryError for bad
  // JSON (anything after the value, a NUL byte, a number beyond the double range included), a body
  // that is not an object, a missing or wrongly typed member, a number outside 32 bits, a text
  // holding U+0000, a NextRewardTime the game cannot parse, or a Guid not in the 36-character
  // form, or a "Revision" (optional) that is not a whole number from 0 to 2^53. Unknown members
  // are ignored.
  static PlayerEntry Parse(std::string_view body);
  // The record as a JSON object with the seven members, and "Revision" when it has one.
  std::string ToJson() const;
};

// A stored player as its columns hold it (the owned weapons as their JSON array text), so a reply
// can be written straight from a database row.
struct PlayerColumns {
  std::string_view Guid;
  int32_t Gold = 0;
  int32_t Level = 0;
  std::string_view Name;
  std::string_view NextRewardTime;
  std::string_view OwnedWeaponsJson;
  std::string_view SelectedWeapon;
  std::optional<int64_t> Revision;

  // The record's JSON, the same text as PlayerEntry::ToJson of the record. Throws
  // std::invalid_argument when the weapons column is not a JSON array.
  std::string ToJson() const;
};

// The largest request body the service reads.
inline constexpr size_t kMaxBodyBytes = 64 * 1024;

// True for 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 separated by hyphens.
bool IsGuid(std::string_view text);
// The all-zero GUID: the game's mark of a player who has not registered.
inline constexpr std::string_view kNoPlayerGuid = "00000000-0000-0000-0000-000000000000";

}  // namespace server
