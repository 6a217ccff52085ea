// The profile's values and their reset to the initial profile.
#include "data/Player.h"

#include <utility>

#include "core/ProcessState.h"

namespace DataContainer {
namespace {
struct Profile {
  ::Guid guid;
  std::string name;
  int32_t level = 0;
  int32_t gold = 0;
  std::vector<std::string> ownedWeapons;
  std::optional<std::string> selectedWeapon;
  DateTime nextRewardTime;
};
Profile& profile() {
  static Profile p;
  return p;
}
const bool registered = engine::ProcessState::Register([] { profile() = Profile(); });
}  // namespace

const ::Guid& Player::Guid() {
  (void)registered;
  return profile().guid;
}
void Player::Guid(const ::Guid& value) { profile().guid = value; }
const std::string& Player::Name() { return profile().name; }
void Player::Name(std::string value) { profile().name = std::move(value); }
int32_t Player::Level() { return profile().level; }
void Player::Level(int32_t value) { profile().level = value; }
int32_t Player::Gold() { return profile().gold; }
void Player::Gold(int32_t value) { profile().gold = value; }
std::vector<std::string>& Player::OwnedWeapons() { return profile().ownedWeapons; }
void Player::OwnedWeapons(std::vector<std::string> value) { profile().ownedWeapons = std::move(value); }
const std::optional<std::string>& Player::SelectedWeapon() { return profile().selectedWeapon; }
void Player::SelectedWeapon(std::optional<std::string> value) { profile().selectedWeapon = std::move(value); }
const DateTime& Player::NextRewardTime() { return profile().nextRewardTime; }
void Player::NextRewardTime(const DateTime& value) { profile().nextRewardTime = value; }

}  // namespace DataContainer
