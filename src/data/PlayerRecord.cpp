// Player record composition and its all-or-nothing application to the profile, made from the
// record's description (record/PlayerFields.h).
#include "data/PlayerRecord.h"

#include <stddef.h>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/Player.h"
#include "record/FieldTypes.h"
#include "record/PlayerFields.h"
#include "record/PlayerValues.h"

namespace Service {

std::string PlayerRecord::Compose() {
  const record::PlayerValues& profile = DataContainer::Player::Values();
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  record::ForEachPlayerField([&](const auto& field, size_t) {
    using Type = record::TypeOf<decltype(field)>;
    j[field.Member] = Type::ToJson(profile.*field.Value);
  });
  return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

void PlayerRecord::Apply(std::string_view text) {
  record::Json parsed;
  try {
    parsed = record::Json::parse(text.begin(), text.end());
  } catch (const record::Json::parse_error& e) {
    throw std::invalid_argument(std::string("player record: not valid JSON: ") + e.what());
  }
  if (!parsed.is_object())
    throw std::invalid_argument("player record: expected an object, got " + std::string(parsed.type_name()));

  // Read into a copy, so that a member that cannot be read leaves the profile as it was.
  record::PlayerValues next = DataContainer::Player::Values();
  record::ForEachPlayerField([&](const auto& field, size_t) {
    using Type = record::TypeOf<decltype(field)>;
    auto it = parsed.find(field.Member);
    if (it == parsed.end()) return;
    try {
      next.*field.Value = Type::FromJson(*it);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument(std::string("player record: the member \"") + field.Member + "\" " + e.what());
    }
  });
  DataContainer::Player::Values() = std::move(next);
}

}  // namespace Service
