// Player record composition and its all-or-nothing application to the profile.
#include "data/PlayerRecord.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "common/DateTime.h"
#include "common/Guid.h"
#include "data/JsonRecord.h"
#include "data/Player.h"

namespace Service {
namespace {
using DataContainer::Player;
using Utils::JsonRecord;

// The record's members, each read only when present.
struct Parsed {
  std::optional<int32_t> gold;
  std::optional<::Guid> guid;
  std::optional<int32_t> level;
  std::optional<std::string> name;
  std::optional<DateTime> nextRewardTime;
  std::optional<std::vector<std::string>> ownedWeapons;
  std::optional<std::optional<std::string>> selectedWeapon;
};

template <class T, class F>
void member(const JsonRecord::Json& j, const char* name, std::optional<T>& out, F&& convert) {
  auto it = j.find(name);
  if (it == j.end()) return;
  try {
    out = convert(*it);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string("player record: member \"") + name + "\": " + e.what());
  }
}

template <class T>
T plain(const JsonRecord::Json& j) {
  return JsonRecord::ReadNew<T>(j);
}
}  // namespace

std::string PlayerRecord::Compose() {
  JsonRecord::Json j = {
      {"Gold", Player::Gold()},
      {"Guid", Player::Guid().ToString()},
      {"Level", Player::Level()},
      {"Name", Player::Name()},
      {"NextRewardTime", Player::NextRewardTime().ToIsoString()},
      {"OwnedWeapons", Player::OwnedWeapons()},
      {"SelectedWeapon", Player::SelectedWeapon().value_or("")},
  };
  return JsonRecord::Dump(j, 2);
}

void PlayerRecord::Apply(std::string_view text) {
  JsonRecord::Json j;
  try {
    j = JsonRecord::Parse(text);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string("player record: ") + e.what());
  }
  if (!j.is_object())
    throw std::invalid_argument("player record: expected an object, got " + std::string(j.type_name()));

  Parsed p;
  member(j, "Gold", p.gold, plain<int32_t>);
  member(j, "Guid", p.guid, [](const auto& v) { return Guid::Parse(plain<std::string>(v)); });
  member(j, "Level", p.level, plain<int32_t>);
  member(j, "Name", p.name, plain<std::string>);
  member(j, "NextRewardTime", p.nextRewardTime,
         [](const auto& v) { return DateTime::ParseIso(plain<std::string>(v)); });
  member(j, "OwnedWeapons", p.ownedWeapons, plain<std::vector<std::string>>);
  member(j, "SelectedWeapon", p.selectedWeapon, plain<std::optional<std::string>>);

  if (p.gold) Player::Gold(*p.gold);
  if (p.guid) Player::Guid(*p.guid);
  if (p.level) Player::Level(*p.level);
  if (p.name) Player::Name(std::move(*p.name));
  if (p.nextRewardTime) Player::NextRewardTime(*p.nextRewardTime);
  if (p.ownedWeapons) Player::OwnedWeapons(std::move(*p.ownedWeapons));
  if (p.selectedWeapon) Player::SelectedWeapon(std::move(*p.selectedWeapon));
}

}  // namespace Service
