// The types a field of the player record can have. Each says, for its value, how the device's
// store keeps it, how the game's JSON carries it (both ways), and what the service takes from a
// request body and keeps in its column, with the checks of each. A check that fails throws
// std::invalid_argument whose what() is the reason after the member's or key's name ("is not an
// integer"); the caller names the member or key. Every type says how its column is declared
// (SqlType), whether the device's store keeps it (KeptOnDevice) and whether a request body must
// hold it (Required).
//
//   type               value                       store                     service column
//   Int32Field         int32_t                     integer                   INTEGER
//   TextField          std::string                 text                      TEXT
//   GuidField          Guid                        36-character text         TEXT, the 36-character form
//   DateTimeField      DateTime                    "dd.MM.yyyy HH:mm +hh:mm"  TEXT, as sent, if the game reads it
//   TextListField      std::vector<std::string>    "A001;B002;"              TEXT, a JSON array of strings
//   OptionalTextField  std::optional<std::string>  text, none as ""          TEXT
//   RevisionField      std::optional<int64_t>      not kept                  BIGINT, 0 to 2^53, may be left out
#pragma once
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "record/Cell.h"
#include "record/DateTime.h"
#include "record/Guid.h"

namespace record {

using Json = nlohmann::json;

// What the device store's encodings depend on: the UTC offset of the zone the run began in, which
// a stored date names (Utils::Date::ToStringWithZone).
struct StoreContext {
  int ZoneOffsetMinutes = 0;
};

struct Int32Field {
  using Value = int32_t;
  static constexpr CellKind Kind = CellKind::Integer;
  static constexpr JsonForm Form = JsonForm::Number;
  static constexpr const char* SqlType = "INTEGER";
  static constexpr bool KeptOnDevice = true;
  static constexpr bool Required = true;
  static Cell ToStore(const Value& value, const StoreContext& context);
  static void FromStore(const Cell& stored, const StoreContext& context, Value& into);
  static Json ToJson(const Value& value);
  // An integer within 32 bits.
  static Value FromJson(const Json& json);
  static Cell ToColumn(const Json& json);
};

struct TextField {
  using Value = std::string;
  static constexpr CellKind Kind = CellKind::Text;
  static constexpr JsonForm Form = JsonForm::String;
  static constexpr const char* SqlType = "TEXT";
  static constexpr bool KeptOnDevice = true;
  static constexpr bool Required = true;
  static Cell ToStore(const Value& value, const StoreContext& context);
  static void FromStore(const Cell& stored, const StoreContext& context, Value& into);
  static Json ToJson(const Value& value);
  static Value FromJson(const Json& json);
  // A string without U+0000, which the game's store and PostgreSQL's text would cut.
  static Cell ToColumn(const Json& json);
};

struct GuidField {
  using Value = ::Guid;
  static constexpr CellKind Kind = CellKind::Text;
  static constexpr JsonForm Form = JsonForm::String;
  static constexpr const char* SqlType = "TEXT";
  static constexpr bool KeptOnDevice = true;
  static constexpr bool Required = true;
  static Cell ToStore(const Value& value, const StoreContext& context);
  // Fails for a text that is not a GUID (the empty text included).
  static void FromStore(const Cell& stored, const StoreContext& context, Value& into);
  static Json ToJson(const Value& value);
  // Any form Guid::Parse reads.
  static Value FromJson(const Json& json);
  // Only the 36-character lower-case form: the GUID is the player's key and credential.
  static Cell ToColumn(const Json& json);
};

struct DateTimeField {
  using Value = DateTime;
  static constexpr CellKind Kind = CellKind::Text;
  static constexpr JsonForm Form = JsonForm::String;
  static constexpr const char* SqlType = "TEXT";
  static constexpr bool KeptOnDevice = true;
  static constexpr bool Required = true;
  // The store's date text with its zone (Utils::Date::ToStringWithZone): seconds are dropped; a
  // stored text in another zone is moved into the context's, one without a zone taken as it is.
  static Cell ToStore(const Value& value, const StoreContext& context);
  static void FromStore(const Cell& stored, const StoreContext& context, Value& into);
  // "yyyy-MM-ddTHH:mm:ss"; read leniently (DateTime::ParseIso).
  static Json ToJson(const Value& value);
  static Value FromJson(const Json& json);
  // The text as sent, once the game's reading takes it.
  static Cell ToColumn(const Json& json);
};

struct TextListField {
  using Value = std::vector<std::string>;
  static constexpr CellKind Kind = CellKind::Text;
  static constexpr JsonForm Form = JsonForm::Verbatim;
  static constexpr const char* SqlType = "TEXT";
  static constexpr bool KeptOnDevice = true;
  static constexpr bool Required = true;
  // Each text followed by ";" (texts never hold ";").
  static Cell ToStore(const Value& value, const StoreContext& context);
  // Split at every ";", empty pieces dropped; the pieces are appended to what `into` holds.
  static void FromStore(const Cell& stored, const StoreContext& context, Value& into);
  static Json ToJson(const Value& value);
  static Value FromJson(const Json& json);
  // The compact JSON array text, each element a string without U+0000.
  static Cell ToColumn(const Json& json);
};

struct OptionalTextField {
  using Value = std::optional<std::string>;
  static constexpr CellKind Kind = CellKind::Text;
  static constexpr JsonForm Form = JsonForm::String;
  static constexpr const char* SqlType = "TEXT";
  static constexpr bool KeptOnDevice = true;
  static constexpr bool Required = true;
  // No value is the empty text; a stored text reads back as a value, the empty one included.
  static Cell ToStore(const Value& value, const StoreContext& context);
  static void FromStore(const Cell& stored, const StoreContext& context, Value& into);
  static Json ToJson(const Value& value);
  // null reads as no value.
  static Value FromJson(const Json& json);
  // A string (null refused), as TextField.
  static Cell ToColumn(const Json& json);
};

// The service counts the record's writes; the game sends the revision its values are based on.
// A JSON null stands for no revision: the member is left out.
struct RevisionField {
  using Value = std::optional<int64_t>;
  static constexpr CellKind Kind = CellKind::Integer;
  static constexpr JsonForm Form = JsonForm::Number;
  static constexpr const char* SqlType = "BIGINT";
  static constexpr bool KeptOnDevice = false;
  static constexpr bool Required = false;  // an older client sends none
  static Json ToJson(const Value& value);
  // A whole number from 0 to 2^53, exact in every JSON reader.
  static Value FromJson(const Json& json);
  static Cell ToColumn(const Json& json);
};

}  // namespace record
