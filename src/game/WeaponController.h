// WeaponController: the component on every weapon template and on the placed weapon. A tap (or
// Space or Enter) while the game is in Play throws the loaded weapon toward
// Constants::Game::WeaponEndPoint (a press that a button took is not a tap); each frame it covers the share frameDuration * Speed of its
// remaining way. Contacts with the enemy, a coin or a shield fragment are reported to
// GameManager::Process.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"
#include "game/WeaponInformation.h"

namespace engine {
class Animator;
}

class WeaponController : public engine::Component {
 public:
  // The weapon's record, given in the template.
  const WeaponInformation* Information = nullptr;

  WeaponController() = default;
  // A copy carries the record only; flags and start position are those of a new weapon.
  WeaponController(const WeaponController& other) : engine::Component(other), Information(other.Information) {}

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(const engine::Collider2D& other) override;

  // After a game over: the hit effect goes, the weapon is back at its start and loaded.
  void ResetWeapon();

  // What the weapon is doing, for the autoplay and the tests.
  bool IsLoaded() const { return _isLoaded; }
  bool CanMove() const { return _canMove; }
  engine::Vec3 OriginalStartPosition() const { return _originalStartPosition; }
  engine::Object* HitEffect() const { return _vFxObject.Get(); }

  static void Reflect(engine::TypeBuilder<WeaponController>& t);

 private:
  static bool throwAsked();
  bool pressWentToInterface() const;
  void collideWithEnemy();
  void collideWithShield();
  void collideWithCoin();
  engine::Routine PlayHitVfx();
  engine::Routine PlayHitAnimation();
  engine::Routine PlayLoadAnimation();

  engine::Ref<engine::Object> _vFxObject;
  engine::Ref<engine::Animator> _animator;
  engine::Vec3 _originalStartPosition{0, 0, 0};
  bool _canMove = false;
  bool _isLoaded = true;
};
