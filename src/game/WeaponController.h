// WeaponController: the component on every weapon template and on the placed weapon. A tap (or
// Space or Enter) while the game is in Play throws the loaded weapon toward
// Constants::Game::WeaponEndPoint (a press that a button took is not a tap); each frame it covers the share
// frameDuration * Speed of its remaining way. Contacts with the enemy, a coin or a shield fragment are reported to
// GameManager::Process.
#pragma once
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Routine.h"
#include "core/Types.h"
#include "game/WeaponInformation.h"

namespace engine {
class Animator;
}

class WeaponController : public engine::Component {
 public:
  // The weapon's record, given in the template.
  const WeaponInformation* Information = nullptr;

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(const engine::Collider2D& other) override;

  // After a game over: the hit effect goes, the weapon is back at its start and loaded.
  void ResetWeapon();

  // What the weapon is doing, for the autoplay and the tests.
  bool IsLoaded() const { return _isLoaded; }
  bool CanMove() const { return _canMove; }
  // The shield fragment that stopped the last throw (none before the first game over).
  engine::Object* StoppedBy() const { return _stoppedBy.Get(); }
  engine::Vec3 OriginalStartPosition() const { return _originalStartPosition; }
  engine::Object* HitEffect() const { return _vFxObject.Get(); }

  static void Reflect(engine::TypeBuilder<WeaponController>& t);

 private:
  static bool throwAsked();
  bool pressWentToInterface() const;
  void collideWithEnemy();
  void collideWithShield(engine::Object& fragment);
  void collideWithCoin();
  engine::Routine PlayHitVfx();
  engine::Routine PlayHitAnimation();
  engine::Routine PlayLoadAnimation();

  engine::Ref<engine::Object> _vFxObject;
  engine::Ref<engine::Animator> _animator;
  engine::Vec3 _originalStartPosition{0, 0, 0};
  bool _canMove = false;
  engine::Ref<engine::Object> _stoppedBy;
  bool _isLoaded = true;
};
