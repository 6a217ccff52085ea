// The shared, read-only record that describes one weapon. Each is a named asset of kind "weapon"
// (assets/records/weapon/<asset name>.json); weapon templates and weapon cards refer to the same
// record, and its asset name is the weapon's name in the menu (Utils::Game).
#pragma once
#include <cstdint>
#include <string>

#include "core/Assets.h"
#include "core/Object.h"
#include "core/Reflection.h"
#include "game/ArcaneType.h"

class WeaponInformation {
 public:
  std::string Code;                 // "A001"...: the key of owned and selected weapons
  std::string Name;                 // display name on the weapon card
  int32_t Damage = 0;               // damage per hit
  int32_t Cost = 0;                 // price in gold
  int32_t Speed = 0;                // share of the remaining way covered per second of flight
  int32_t MinVisibleLevel = 0;      // the card is locked below this player level
  int32_t ArcaneDamagePercentage = 0;
  int32_t ArcaneDamege = 0;         // extra damage per hit; also sizes the hit effect
  ::ArcaneType ArcaneType = ::ArcaneType::None;
  const engine::Sprite* Artwork = nullptr;
  const engine::AudioClip* SFxThrow = nullptr;
  engine::Ref<engine::Object> VFxHit;  // effect template spawned on an enemy hit; may be none

  // The health one hit takes from the enemy.
  int32_t HitDamage() const { return Damage + ArcaneDamege; }

  static void Reflect(engine::TypeBuilder<WeaponInformation>& t);
};
