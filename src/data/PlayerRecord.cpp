// Player record composition and its all-or-nothing application to the profile.
#include "data/PlayerRecord.h"

#include <algorithm>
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

// A revision is a count of writes: a whole number from 0 (2^53 keeps it exact in every reader).
int64_t revisionOf(const JsonRecord::Json& j) {
  if (!j.is_number_integer() ||
      (j.is_number_unsigned() ? j.get<uint64_t>() > (uint64_t(1) << 53) : j.get<int64_t>() < 0))
    throw std::invalid_argument("not a whole number from 0 to 2^53");
  return j.get<int64_t>();
}
}  // namespace

std::string PlayerRecord::Compose() { return Compose(Current()); }

std::string PlayerRecord::Compose(const PlayerValues& v) {
  JsonRecord::Json j = {
      {"Gold", v.Gold},
      {"Guid", v.Guid.ToString()},
      {"Level", v.Level},
      {"Name", v.Name},
      {"NextRewardTime", v.NextRewardTime.ToIsoString()},
      {"OwnedWeapons", v.OwnedWeapons},
      {"SelectedWeapon", v.SelectedWeapon.value_or("")},
  };
  if (v.Revision) j["Revision"] = *v.Revision;
  return JsonRecord::Dump(j, 2);
}

PlayerValues PlayerRecord::Read(std::string_view text) {
  JsonRecord::Json j;
  try {
    j = JsonRecord::Parse(text);
  } catch (const std::invalid_argument& e) {
    throw std::invalid_argument(std::string("player record: ") + e.what());
  }
  if (!j.is_object())
    throw std::invalid_argument("player record: expected an object, got " + std::string(j.type_name()));

  PlayerValues v = Current();
  std::optional<int32_t> gold, level;
  std::optional<::Guid> guid;
  std::optional<std::string> name;
  std::optional<DateTime> next;
  std::optional<std::vector<std::string>> owned;
  std::optional<std::optional<std::string>> selected;
  std::optional<int64_t> revision;
  member(j, "Gold", gold, plain<int32_t>);
  member(j, "Guid", guid, [](const auto& m) { return Guid::Parse(plain<std::string>(m)); });
  member(j, "Level", level, plain<int32_t>);
  member(j, "Name", name, plain<std::string>);
  member(j, "NextRewardTime", next, [](const auto& m) { return DateTime::ParseIso(plain<std::string>(m)); });
  member(j, "OwnedWeapons", owned, plain<std::vector<std::string>>);
  member(j, "SelectedWeapon", selected, plain<std::optional<std::string>>);
  member(j, "Revision", revision, revisionOf);
  if (gold) v.Gold = *gold;
  if (guid) v.Guid = *guid;
  if (level) v.Level = *level;
  if (name) v.Name = std::move(*name);
  if (next) v.NextRewardTime = *next;
  if (owned) v.OwnedWeapons = std::move(*owned);
  if (selected) v.SelectedWeapon = std::move(*selected);
  v.Revision = revision;
  return v;
}

void PlayerRecord::Apply(std::string_view text) { Set(Read(text)); }

PlayerValues PlayerRecord::Current() {
  return {Player::Guid(),         Player::Name(),           Player::Level(),          Player::Gold(),
          Player::OwnedWeapons(), Player::SelectedWeapon(), Player::NextRewardTime(), std::nullopt};
}

void PlayerRecord::Set(const PlayerValues& v) {
  Player::Guid(v.Guid);
  Player::Name(v.Name);
  Player::Level(v.Level);
  Player::Gold(v.Gold);
  Player::OwnedWeapons(v.OwnedWeapons);
  Player::SelectedWeapon(v.SelectedWeapon);
  Player::NextRewardTime(v.NextRewardTime);
}

}  // namespace Service
