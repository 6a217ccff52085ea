// The player record the game's online mode sends and reads, and the checks a body must pass before
// the service stores it. The GUID is the player's only credential, so the record is taken whole or
// refused with a reason that names the offending member.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// A body that is not a player record; what() is a one-line reason for the client.
class RecordError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PlayerRecord {
  std::string Guid;
  int32_t Gold = 0;
  int32_t Level = 0;
  std::string Name;
  std::string NextRewardTime;  // kept as the text the game wrote
  std::vector<std::string> OwnedWeapons;
  std::string SelectedWeapon;

  friend bool operator==(const PlayerRecord&, const PlayerRecord&) = default;

  // Reads a request body. Throws RecordError for bad JSON, a body that is not an object, a missing
  // or wrongly typed member, or a Guid not in the 36-character form. Unknown members are ignored.
  static PlayerRecord Parse(std::string_view body);
  // The record as a JSON object with the seven members.
  std::string ToJson() const;
};

// The largest request body the service reads.
inline constexpr size_t kMaxBodyBytes = 64 * 1024;

// True for 32 lower-case hexadecimal digits in groups of 8, 4, 4, 4 and 12 separated by hyphens.
bool IsGuid(std::string_view text);
// The all-zero GUID: the game's mark of a player who has not registered.
inline constexpr std::string_view kNoPlayerGuid = "00000000-0000-0000-0000-000000000000";

}  // namespace server
