// Parsing and writing of the player record.
#include "server/PlayerRecord.h"

#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace server {
namespace {

using Json = nlohmann::json;

// The reference points into the parsed document, so it may be used only while that document lives.
// A member present with the value null is returned here and refused later by the caller's type
// check.
const Json& member(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) throw RecordError(fmt::format("the member \"{}\" is missing", name));
  return *it;
}

std::string text(const Json& object, const char* name) {
  const Json& value = member(object, name);
  if (!value.is_string()) throw RecordError(fmt::format("the member \"{}\" is not a string", name));
  return value.get<std::string>();
}

int32_t integer(const Json& object, const char* name) {
  const Json& value = member(object, name);
  // A number written with a fraction or exponent, such as 5.0, is held as floating point and is
  // refused here even when its value is whole.
  if (!value.is_number_integer())
    throw RecordError(fmt::format("the member \"{}\" is not an integer", name));
  constexpr auto lo = std::numeric_limits<int32_t>::min();
  constexpr auto hi = std::numeric_limits<int32_t>::max();
  // The parser holds non-negative integers as unsigned and negative ones as signed, so each kind
  // is compared in its own type. 3000000000 exceeds 2147483647 and is refused.
  // 18446744073709551615 would turn into -1 if it were read as signed first, and would then pass
  // the range test.
  if (value.is_number_unsigned() ? value.get<uint64_t>() > uint64_t(hi)
                                 : (value.get<int64_t>() < lo || value.get<int64_t>() > hi))
    throw RecordError(fmt::format("the member \"{}\" is outside the 32-bit integer range", name));
  return static_cast<int32_t>(value.get<int64_t>());
}

std::vector<std::string> texts(const Json& object, const char* name) {
  const Json& value = member(object, name);
  if (!value.is_array())
    throw RecordError(fmt::format("the member \"{}\" is not an array of strings", name));
  std::vector<std::string> out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_string())
      throw RecordError(fmt::format("the member \"{}\" has an element that is not a string (index {})",
                                    name, i));
    out.push_back(value[i].get<std::string>());
  }
  return out;
}

}  // namespace

// The hyphens fall at indexes 8, 13, 18 and 23, because each group is followed by one separator:
// 8, then 8+1+4, and so on up to 36 characters. Upper-case digits are refused, so a GUID has one
// accepted spelling.
bool IsGuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

PlayerRecord PlayerRecord::Parse(std::string_view body) {
  if (body.size() > kMaxBodyBytes)
    throw RecordError(fmt::format("the body is over {} bytes", kMaxBodyBytes));
  Json json;
  try {
    json = Json::parse(body);
  } catch (const Json::parse_error& e) {
    // Only the byte position is passed on, not the parser's own message.
    throw RecordError(fmt::format("the body is not valid JSON (error at byte {})", e.byte));
  }
  if (!json.is_object()) throw RecordError("the body is not a JSON object");

  PlayerRecord r;
  // The members are checked in this order and the first failure ends the parse, so a body with a
  // bad Guid and no Gold is told about the Guid.
  r.Guid = text(json, "Guid");
  if (!IsGuid(r.Guid))
    throw RecordError(
        "the member \"Guid\" is not a GUID in the 36-character form "
        "(lower-case hexadecimal digits in groups 8-4-4-4-12)");
  r.Gold = integer(json, "Gold");
  r.Level = integer(json, "Level");
  r.Name = text(json, "Name");
  r.NextRewardTime = text(json, "NextRewardTime");
  r.OwnedWeapons = texts(json, "OwnedWeapons");
  r.SelectedWeapon = text(json, "SelectedWeapon");
  return r;
}

std::string PlayerRecord::ToJson() const {
  nlohmann::ordered_json json = {{"Gold", Gold},
                                 {"Guid", Guid},
                                 {"Level", Level},
                                 {"Name", Name},
                                 {"NextRewardTime", NextRewardTime},
                                 {"OwnedWeapons", OwnedWeapons},
                                 {"SelectedWeapon", SelectedWeapon}};
  // Compact output on one line. Bytes that are not valid UTF-8 become the replacement character;
  // the default handler would throw instead.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace server
