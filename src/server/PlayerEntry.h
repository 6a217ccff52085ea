// The player record as the service takes it from a request body and keeps it: one cell per field
// of the record's description (record/PlayerFields.h), each in its column's form and checked by
// its field's type. The GUID is the player's only credential, so a body is taken whole or refused
// with a reason that names the offending member.
#pragma once
#include <stddef.h>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "record/Cell.h"
#include "record/PlayerFields.h"

namespace server {

// A body that is not a player record; what() is a one-line reason for the client.
class EntryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PlayerEntry {
  std::array<record::Cell, record::PlayerFieldCount> Columns;

  // The key column: the GUID in the 36-character form.
  const std::string& Guid() const { return std::get<std::string>(Columns[record::PlayerKeyIndex]); }
  // The revision of the stored record this one is based on (in a write) or is (in a reply). A
  // write without one (an older client) replaces the record whatever its revision.
  std::optional<int64_t> Revision() const;
  void SetRevision(int64_t revision) { Columns[record::PlayerRevisionIndex] = revision; }

  friend bool operator==(const PlayerEntry&, const PlayerEntry&) = default;

  // Reads a request body, taking only what the game can read back. Throws EntryError for bad
  // JSON (anything after the value, a NUL byte, a number beyond the double range included), a body
  // that is not an object, a missing member (but "Revision") or one its field's type refuses.
  // Unknown members are ignored.
  static PlayerEntry Parse(std::string_view body);
  // The record as a JSON object with every member it has.
  std::string ToJson() const;
};

// A stored player as a database row holds it, read in place, so a reply can be written straight
// from the row.
struct PlayerColumns {
  std::array<record::CellView, record::PlayerFieldCount> Columns;

  // The record's JSON, the same text as PlayerEntry::ToJson of the record. Throws
  // std::invalid_argument when a column that holds JSON (the owned weapons) does not.
  std::string ToJson() const;
};

// The largest request body the service reads.
inline constexpr size_t kMaxBodyBytes = size_t{64} * 1024;
// ... for a daily attempt (its replay in it).
inline constexpr size_t kMaxDailyBodyBytes = size_t{256} * 1024;

// The all-zero GUID: the game's mark of a player who has not registered.
inline constexpr std::string_view kNoPlayerGuid = "00000000-0000-0000-0000-000000000000";

}  // namespace server
