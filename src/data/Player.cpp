// The profile's values and their reset to the initial profile.
#include "data/Player.h"

#include <utility>

#include "core/ProcessState.h"

namespace DataContainer {
namespace {
// The single object behind every accessor, built on first use.
record::PlayerValues& profile() {
  static record::PlayerValues p;
  return p;
}
// The reset assigns new values into the same object, so a reference from Values() stays valid and
// then shows the initial profile.
const bool registered = engine::ProcessState::Register([] { profile() = record::PlayerValues(); });
}  // namespace

// The leading :: is needed because inside Player the plain name Guid means this method.
const ::Guid& Player::Guid() {
  (void)registered;
  return profile().Guid;
}
void Player::Guid(const ::Guid& value) { profile().Guid = value; }
const std::string& Player::Name() { return profile().Name; }
void Player::Name(std::string value) { profile().Name = std::move(value); }
int32_t Player::Level() { return profile().Level; }
void Player::Level(int32_t value) { profile().Level = value; }
int32_t Player::Gold() { return profile().Gold; }
void Player::Gold(int32_t value) { profile().Gold = value; }
std::vector<std::string>& Player::OwnedWeapons() { return profile().OwnedWeapons; }
// Replaces the whole list; iterators and element references taken from the getter earlier must not
// be used afterwards.
void Player::OwnedWeapons(std::vector<std::string> value) { profile().OwnedWeapons = std::move(value); }
const std::optional<std::string>& Player::SelectedWeapon() { return profile().SelectedWeapon; }
void Player::SelectedWeapon(std::optional<std::string> value) { profile().SelectedWeapon = std::move(value); }
const DateTime& Player::NextRewardTime() { return profile().NextRewardTime; }
void Player::NextRewardTime(const DateTime& value) { profile().NextRewardTime = value; }
// Writing through this reference bypasses the setters, and the getters show the change at once.
record::PlayerValues& Player::Values() { return profile(); }

}  // namespace DataContainer
