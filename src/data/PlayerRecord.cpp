// Player record composition and its all-or-nothing application to the profile, made from the
// record's description (record/PlayerFields.h).
#include "data/PlayerRecord.h"

#include <stddef.h>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/Player.h"
#include "record/FieldTypes.h"
#include "record/PlayerFields.h"
#include "record/PlayerValues.h"

namespace Service {

std::string PlayerRecord::Compose() { return Compose(Current()); }

std::string PlayerRecord::Compose(const PlayerValues& values) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  record::ForEachPlayerField([&](const auto& field, size_t) {
    using Type = record::TypeOf<decltype(field)>;
    record::Json member = Type::ToJson(values.*field.Value);
    if (!member.is_null()) j[field.Member] = std::move(member);  // null: a value not known, left out
  });
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

PlayerValues PlayerRecord::Read(std::string_view text) {
  record::Json parsed;
  try {
    parsed = record::Json::parse(text.begin(), text.end());
  } catch (const record::Json::parse_error& e) {
    throw std::invalid_argument(std::string("player record: not valid JSON: ") + e.what());
  }
  if (!parsed.is_object())
    throw std::invalid_argument("player record: expected an object, got " + std::string(parsed.type_name()));

  PlayerValues values = Current();
  record::ForEachPlayerField([&](const auto& field, size_t) {
    using Type = record::TypeOf<decltype(field)>;
    auto it = parsed.find(field.Member);
    if (it == parsed.end()) return;
    try {
      values.*field.Value = Type::FromJson(*it);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string("player record: the member \"") + field.Member + "\" " + e.what());
    }
  });
  return values;
}

// Read parses into a copy, so that a member that cannot be read leaves the profile as it was.
void PlayerRecord::Apply(std::string_view text) { Set(Read(text)); }

PlayerValues PlayerRecord::Current() {
  PlayerValues values = DataContainer::Player::Values();
  values.Revision.reset();
  return values;
}

void PlayerRecord::Set(const PlayerValues& values) {
  DataContainer::Player::Values() = values;
  DataContainer::Player::Values().Revision.reset();
}

}  // namespace Service
