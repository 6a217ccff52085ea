// The conversions and checks of the record's field types.
#include "record/FieldTypes.h"

#include <fmt/format.h>

#include <stddef.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <variant>

#include "record/Date.h"
#include "record/JsonText.h"

namespace record {
namespace {

// Being [[noreturn]], it can end a value-returning function, as in the catch blocks of the
// FromJson methods, without a return after it.
[[noreturn]] void refuse(const std::string& reason) { throw std::invalid_argument(reason); }

// A cell of another kind makes std::get throw std::bad_variant_access, not the
// std::invalid_argument of the checks.
const std::string& storedText(const Cell& stored) { return std::get<std::string>(stored); }

std::string string(const Json& json) {
  if (!json.is_string()) refuse("is not a string");
  return json.get<std::string>();
}

// A NUL would be cut by the game's store and by PostgreSQL's text type: the record would not be
// the same wherever it is kept.
void refuseNul(const std::string& text) {
  // Searches the string's whole length, so a NUL in the middle is found. Only the ToColumn methods
  // come here; FromJson lets the character through.
  if (text.find('\0') != std::string::npos) refuse("holds the character U+0000, which a text cannot hold");
}

std::string textWithoutNul(const Json& json) {
  std::string text = string(json);
  refuseNul(text);
  return text;
}

std::vector<std::string> strings(const Json& json) {
  // Checked first because size() also answers for objects and single values, which would otherwise
  // reach the loop.
  if (!json.is_array()) refuse("is not an array of strings");
  std::vector<std::string> out;
  out.reserve(json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    if (!json[i].is_string()) refuse(fmt::format("has an element that is not a string (index {})", i));
    out.push_back(json[i].get<std::string>());
  }
  return out;
}

}  // namespace

Cell Int32Field::ToStore(const Value& value, const StoreContext&) { return int64_t{value}; }
void Int32Field::FromStore(const Cell& stored, const StoreContext&, Value& into) {
  into = static_cast<int32_t>(std::get<int64_t>(stored));
}
Json Int32Field::ToJson(const Value& value) { return value; }
Int32Field::Value Int32Field::FromJson(const Json& json) {
  // True for signed and unsigned integers but not for floating-point numbers, so 1.0 is refused
  // although its value is whole.
  if (!json.is_number_integer()) refuse("is not an integer");
  constexpr auto lo = std::numeric_limits<int32_t>::min();
  constexpr auto hi = std::numeric_limits<int32_t>::max();
  // The parser keeps numbers without a minus sign as unsigned, so those are compared unsigned.
  // Read as int64_t first, 18446744073709551615 would become -1 and pass the range check.
  if (json.is_number_unsigned() ? json.get<uint64_t>() > uint64_t(hi)
                                : (json.get<int64_t>() < lo || json.get<int64_t>() > hi))
    refuse("is outside the 32-bit integer range");
  return static_cast<int32_t>(json.get<int64_t>());
}
Cell Int32Field::ToColumn(const Json& json) { return int64_t{FromJson(json)}; }

Cell TextField::ToStore(const Value& value, const StoreContext&) { return value; }
void TextField::FromStore(const Cell& stored, const StoreContext&, Value& into) { into = storedText(stored); }
Json TextField::ToJson(const Value& value) { return value; }
TextField::Value TextField::FromJson(const Json& json) { return string(json); }
Cell TextField::ToColumn(const Json& json) { return textWithoutNul(json); }

Cell GuidField::ToStore(const Value& value, const StoreContext&) { return value.ToString(); }
void GuidField::FromStore(const Cell& stored, const StoreContext&, Value& into) {
  into = ::Guid::Parse(storedText(stored));
}
Json GuidField::ToJson(const Value& value) { return value.ToString(); }
GuidField::Value GuidField::FromJson(const Json& json) {
  std::string text = string(json);
  try {
    return ::Guid::Parse(text);
  } catch (const std::invalid_argument&) {
    // Parse's own message quotes the text; this replaces it with a reason that reads on after the
    // member's name.
    refuse("is not a GUID");
  }
}
Cell GuidField::ToColumn(const Json& json) {
  std::string text = textWithoutNul(json);
  // Parse would also take upper case, braces or missing hyphens. Stored as sent, those would give
  // one GUID several different key texts, so only one spelling is accepted.
  if (!::Guid::IsCanonical(text))
    refuse("is not a GUID in the 36-character form (lower-case hexadecimal digits in groups 8-4-4-4-12)");
  return text;
}

// Writing and reading take the offset from the context. The same offset must be given to both for
// a value to come back with the same wall-clock time.
Cell DateTimeField::ToStore(const Value& value, const StoreContext& context) {
  return Utils::Date::ToStringWithZone(value, context.ZoneOffsetMinutes);
}
void DateTimeField::FromStore(const Cell& stored, const StoreContext& context, Value& into) {
  into = Utils::Date::FromStringInZone(storedText(stored), context.ZoneOffsetMinutes);
}
Json DateTimeField::ToJson(const Value& value) { return value.ToIsoString(); }
DateTimeField::Value DateTimeField::FromJson(const Json& json) {
  std::string text = string(json);
  try {
    return DateTime::ParseIso(text);
  } catch (const std::invalid_argument&) {
    refuse("is not a date and time the game reads (yyyy-MM-ddTHH:mm:ss)");
  }
}
Cell DateTimeField::ToColumn(const Json& json) {
  Cell text = textWithoutNul(json);
  // Called only for its exception; the parsed value is dropped and the column keeps the sender's
  // spelling, such as a trailing 'Z'.
  FromJson(json);  // the game's own reading of the member
  return text;
}

Cell TextListField::ToStore(const Value& value, const StoreContext&) {
  std::string joined;
  // The separator follows every text, the last included: A001 and B002 give "A001;B002;", and an
  // empty list gives the empty text.
  for (const std::string& text : value) joined += text + ";";
  return joined;
}
void TextListField::FromStore(const Cell& stored, const StoreContext&, Value& into) {
  const std::string& joined = storedText(stored);
  size_t start = 0;
  // For "A001;B002;" the pieces start at 0 and 5. The last pass starts at 10, the text's length,
  // finds an empty piece and drops it. A text without the final ";" still yields its last piece.
  while (start <= joined.size()) {
    size_t end = joined.find(';', start);
    if (end == std::string::npos) end = joined.size();
    // Appends without clearing, so a caller that wants just the stored list must pass an empty
    // one.
    if (end > start) into.push_back(joined.substr(start, end - start));
    start = end + 1;
  }
}
Json TextListField::ToJson(const Value& value) { return value; }
TextListField::Value TextListField::FromJson(const Json& json) { return strings(json); }
Cell TextListField::ToColumn(const Json& json) {
  // Every element is known to be a string before any is searched for NUL, so a wrong type is
  // reported first.
  std::vector<std::string> texts = strings(json);
  for (const std::string& text : texts) refuseNul(text);
  std::string column;
  AppendJsonArray(column, texts);
  return column;
}

Cell OptionalTextField::ToStore(const Value& value, const StoreContext&) { return value.value_or(""); }
void OptionalTextField::FromStore(const Cell& stored, const StoreContext&, Value& into) { into = storedText(stored); }
// No value is written as "", not null, so reading this JSON back gives a present but empty text.
Json OptionalTextField::ToJson(const Value& value) { return value.value_or(""); }
OptionalTextField::Value OptionalTextField::FromJson(const Json& json) {
  if (json.is_null()) return std::nullopt;
  return string(json);
}
// Goes past this type's own FromJson, which would take null; TextField refuses it as not a string.
Cell OptionalTextField::ToColumn(const Json& json) { return TextField::ToColumn(json); }

Json RevisionField::ToJson(const Value& value) { return value ? Json(*value) : Json(); }
RevisionField::Value RevisionField::FromJson(const Json& json) {
  // Up to 2^53 a double holds every whole number exactly, so readers that keep numbers as doubles
  // lose nothing.
  constexpr uint64_t kLargest = uint64_t(1) << 53;
  if (!json.is_number_integer() ||
      (json.is_number_unsigned() ? json.get<uint64_t>() > kLargest : json.get<int64_t>() < 0))
    refuse("is not a whole number from 0 to 2^53");
  return json.get<int64_t>();
}
// The dereference relies on FromJson either returning a value or throwing; null is refused there.
Cell RevisionField::ToColumn(const Json& json) { return *FromJson(json); }

}  // namespace record
