// Utils::Game: small static operations shared by gameplay and menus: a weapon's name from its
// code, and playing a sound effect under the player's sound setting.
#pragma once
#include <optional>
#include <string>

#include "core/Assets.h"

namespace Utils {

class Game {
 public:
  Game() = delete;

  // The asset name of the record of the first weapon template whose Code is weaponCode (the name
  // the record is stored under, not its Name field); the empty text when none matches or there is
  // no weapon manager.
  static std::string GetWeaponNameFromWeaponCode(const std::optional<std::string>& weaponCode);

  // Plays the clip once at the main camera's position at SettingsManager::SoundFxVolume, when
  // SettingsManager::IsSoundOn; otherwise (or for no clip) nothing.
  static void PlaySound(const engine::AudioClip* clip);
};

}  // namespace Utils
