// Parsing and writing of the player record.
#include "server/PlayerEntry.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>

#include "common/DateTime.h"
#include "server/JsonText.h"

namespace server {
namespace {

using Json = nlohmann::json;

const Json& member(const Json& object, const char* name) {
  auto it = object.find(name);
  if (it == object.end()) throw EntryError(fmt::format("the member \"{}\" is missing", name));
  return *it;
}

// A NUL would be cut by the game's store and by PostgreSQL's text type: the record would not be
// the same wherever it is kept.
void refuseNul(const std::string& text, const char* name) {
  if (text.find('\0') != std::string::npos)
    throw EntryError(fmt::format("the member \"{}\" holds the character U+0000, which a text cannot hold", name));
}

std::string text(const Json& object, const char* name) {
  const Json& value = member(object, name);
  if (!value.is_string()) throw EntryError(fmt::format("the member \"{}\" is not a string", name));
  std::string out = value.get<std::string>();
  refuseNul(out, name);
  return out;
}

int32_t integer(const Json& object, const char* name) {
  const Json& value = member(object, name);
  if (!value.is_number_integer()) throw EntryError(fmt::format("the member \"{}\" is not an integer", name));
  constexpr auto lo = std::numeric_limits<int32_t>::min();
  constexpr auto hi = std::numeric_limits<int32_t>::max();
  if (value.is_number_unsigned() ? value.get<uint64_t>() > uint64_t(hi)
                                 : (value.get<int64_t>() < lo || value.get<int64_t>() > hi))
    throw EntryError(fmt::format("the member \"{}\" is outside the 32-bit integer range", name));
  return static_cast<int32_t>(value.get<int64_t>());
}

std::vector<std::string> texts(const Json& object, const char* name) {
  const Json& value = member(object, name);
  if (!value.is_array()) throw EntryError(fmt::format("the member \"{}\" is not an array of strings", name));
  std::vector<std::string> out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (!value[i].is_string())
      throw EntryError(fmt::format("the member \"{}\" has an element that is not a string (index {})", name, i));
    out.push_back(value[i].get<std::string>());
    refuseNul(out.back(), name);
  }
  return out;
}

// A revision is a count of writes; 2^53 keeps it exact in every JSON reader.
int64_t revision(const Json& value) {
  constexpr int64_t kLargest = int64_t(1) << 53;
  if (!value.is_number_integer() ||
      (value.is_number_unsigned() ? value.get<uint64_t>() > uint64_t(kLargest) : value.get<int64_t>() < 0))
    throw EntryError("the member \"Revision\" is not a whole number from 0 to 2^53");
  return value.get<int64_t>();
}

}  // namespace

bool IsGuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

PlayerEntry PlayerEntry::Parse(std::string_view body) {
  if (body.size() > kMaxBodyBytes) throw EntryError(fmt::format("the body is over {} bytes", kMaxBodyBytes));
  // The JSON parser takes a NUL byte for the end of its input, so "{record}\0anything" would pass.
  if (size_t nul = body.find('\0'); nul != std::string_view::npos)
    throw EntryError(fmt::format("the body is not valid JSON (a NUL byte at byte {})", nul + 1));
  Json json;
  try {
    json = Json::parse(body);
  } catch (const Json::parse_error& e) {
    throw EntryError(fmt::format("the body is not valid JSON (error at byte {})", e.byte));
  } catch (const Json::out_of_range&) {
    throw EntryError("the body holds a number beyond the range of a JSON number (a double)");
  }
  if (!json.is_object()) throw EntryError("the body is not a JSON object");

  PlayerEntry r;
  r.Guid = text(json, "Guid");
  if (!IsGuid(r.Guid))
    throw EntryError(
        "the member \"Guid\" is not a GUID in the 36-character form "
        "(lower-case hexadecimal digits in groups 8-4-4-4-12)");
  r.Gold = integer(json, "Gold");
  r.Level = integer(json, "Level");
  r.Name = text(json, "Name");
  r.NextRewardTime = text(json, "NextRewardTime");
  try {
    DateTime::ParseIso(r.NextRewardTime);  // the game's own reading of the member
  } catch (const std::exception&) {
    throw EntryError("the member \"NextRewardTime\" is not a date and time the game reads (yyyy-MM-ddTHH:mm:ss)");
  }
  r.OwnedWeapons = texts(json, "OwnedWeapons");
  r.SelectedWeapon = text(json, "SelectedWeapon");
  if (json.contains("Revision")) r.Revision = revision(json["Revision"]);
  return r;
}

std::string PlayerEntry::ToJson() const {
  std::string weapons;
  AppendJsonArray(weapons, OwnedWeapons);
  return PlayerColumns{Guid, Gold, Level, Name, NextRewardTime, weapons, SelectedWeapon, Revision}.ToJson();
}

std::string PlayerColumns::ToJson() const {
  if (!OwnedWeaponsJson.starts_with('[') || !OwnedWeaponsJson.ends_with(']'))
    throw std::invalid_argument("a stored owned_weapons column is not a JSON array of strings");
  std::string out;
  out.reserve(128 + Name.size() + OwnedWeaponsJson.size());
  out += "{\"Gold\":";
  out += std::to_string(Gold);
  out += ",\"Guid\":";
  AppendJsonString(out, Guid);
  out += ",\"Level\":";
  out += std::to_string(Level);
  out += ",\"Name\":";
  AppendJsonString(out, Name);
  out += ",\"NextRewardTime\":";
  AppendJsonString(out, NextRewardTime);
  out += ",\"OwnedWeapons\":";
  out += OwnedWeaponsJson;
  if (Revision) {
    out += ",\"Revision\":";
    out += std::to_string(*Revision);
  }
  out += ",\"SelectedWeapon\":";
  AppendJsonString(out, SelectedWeapon);
  out += '}';
  return out;
}

}  // namespace server
