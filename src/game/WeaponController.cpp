// The weapon: the throw, its flight and what it hits (see WeaponController.h).
#include "game/WeaponController.h"

#include <cstdint>
#include <string>
#include <vector>

#include "anim/Animator.h"
#include "audio/AudioSource.h"
#include "common/AnimatorExtensions.h"
#include "common/GameConstants.h"
#include "common/SettingsManager.h"
#include "core/Coroutine.h"
#include "core/Time.h"
#include "core/World.h"
#include "game/GameManager.h"
#include "game/GameState.h"
#include "game/GameUtils.h"
#include "game/HitFeedback.h"
#include "game/ProcessType.h"
#include "input/Input.h"
#include "physics/Collider2D.h"
#include "physics/Physics2D.h"
#include "render/SpriteRenderer.h"
#include "ui/EventSystem.h"

void WeaponController::Start() {
  if (auto* renderer = GetComponent<engine::SpriteRenderer>(); renderer && Information)
    renderer->sprite = Information->Artwork;
  // PlayHitAnimation and ResetWeapon both return the weapon here, so it must be taken before the
  // first throw moves it.
  _originalStartPosition = GetObject().Position();
  _animator = GetComponent<engine::Animator>();
}

void WeaponController::Update() {
  const GameManager* gm = GameManager::Instance.Get();
  if (!gm || gm->State() != GameState::Play || !Information) return;
  if (throwAsked() && _isLoaded && !pressWentToInterface()) {
    Utils::Game::PlaySound(Information->SFxThrow);
    _canMove = true;
    _isLoaded = false;
  }
  if (_canMove) {
    // The share of the remaining way covered in one tick (the game runs in fixed ticks, so the
    // flight is the same at any frame rate).
    const float share = engine::Time::DeltaTime() * static_cast<float>(Information->Speed);
    GetObject().SetPosition(engine::Vec3::Lerp(GetObject().Position(), Constants::Game::WeaponEndPoint, share));
  }
}

bool WeaponController::throwAsked() {
  // A tap, or Space or Enter on a keyboard.
  return engine::Input::GetPointerDown() || engine::Input::GetKeyDown(engine::Key::Space) ||
         engine::Input::GetKeyDown(engine::Key::Enter);
}

bool WeaponController::pressWentToInterface() const {
  // A press on a button (the level-up panel's continue, the game-over panel's restart) is not a
  // throw, even though it puts the game back into Play in the same frame.
  return engine::EventSystem::Of(*GetWorld()).TookPress();
}

void WeaponController::OnTriggerEnter2D(const engine::Collider2D& other) {
  // Contacts count only in flight; a weapon resting at its start or stopped by a fragment reports
  // nothing.
  if (!_canMove) return;
  const std::string& tag = other.GetObject().tag;
  if (tag == "Enemy Armature")
    collideWithEnemy();
  else if (tag == "Shield Fragment")
    collideWithShield();
  else if (tag == "Coin")
    collideWithCoin();
}

void WeaponController::collideWithEnemy() {
  StartRoutine(PlayHitVfx());
  StartRoutine(PlayHitAnimation());
  if (HitFeedback* feedback = HitFeedback::Instance.Get(); feedback && Information)
    feedback->EnemyHit(GetObject().Position(), Information->HitDamage());
  if (GameManager* gm = GameManager::Instance.Get()) gm->Process(ProcessType::EnemyCollision);
  StartRoutine(PlayLoadAnimation());
}

void WeaponController::collideWithShield() {
  _canMove = false;
  // Stopped where it met the fragment, not where this step's move would have taken it.
  GetObject().SetPosition(engine::Physics2D::ContactPosition(GetObject()));
  engine::Physics2D::Teleport(GetObject());
  if (HitFeedback* feedback = HitFeedback::Instance.Get()) {
    // The flash at the weapon's tip: the top of its collider, which follows its picture.
    const auto* collider = GetComponent<engine::Collider2D>();
    const float tip = collider ? collider->Bounds({1, 1}).max.y * GetObject().LossyScale().y : 0;
    feedback->ShieldHit(GetObject().Position() + engine::Vec3{0, tip, 0});
  }
  if (GameManager* gm = GameManager::Instance.Get()) gm->Process(ProcessType::ShieldCollision);
}

// No flag changes, so the weapon flies on through the coin and can still hit the enemy or a
// fragment.
void WeaponController::collideWithCoin() {
  if (GameManager* gm = GameManager::Instance.Get()) gm->Process(ProcessType::CoinCollision);
}

engine::Routine WeaponController::PlayHitVfx() {
  if (!Information || !Information->VFxHit) co_return;
  engine::World* world = GetWorld();
  _vFxObject = world->Instantiate(*Information->VFxHit, GetObject().Position() + engine::Vec3{0, 2, 0});
  _vFxObject->layer = engine::Layers::NameToLayer("VFx");
  HitFeedback::WithoutFlashIfCalm(*_vFxObject);
  const int32_t scale = Information->ArcaneDamege / 10 + 2;  // whole steps of ten by design
  const float s = static_cast<float>(scale);
  _vFxObject->localScale = {s, s, s};
  if (auto* source = _vFxObject->GetComponent<engine::AudioSource>())
    source->SetVolume(SettingsManager::IsSoundOn ? 1.0f : 0.0f);
  co_await engine::EndOfFrame{};
  world->Destroy(_vFxObject.Get(), 1.0f);
}

engine::Routine WeaponController::PlayHitAnimation() {
  // Without an Animator there is no wait, and the weapon returns at once.
  if (engine::Animator* animator = _animator.Get()) {
    animator->SetTrigger("Hit");
    co_await AnimatorExtensions::WaitForEndOf(*animator, "BasicWeaponHit");
  }
  _canMove = false;
  GetObject().SetPosition(_originalStartPosition);
  engine::Physics2D::Teleport(GetObject());  // the jump back touches nothing on the way
}

engine::Routine WeaponController::PlayLoadAnimation() {
  if (engine::Animator* animator = _animator.Get()) {
    animator->SetTrigger("Load");
    co_await AnimatorExtensions::WaitForEndOf(*animator, "BasicWeaponLoad");
  }
  // Set only after the animation, so a press during loading throws nothing.
  _isLoaded = true;
}

void WeaponController::ResetWeapon() {
  // An effect from the last hit may still be waiting out its delayed removal.
  if (_vFxObject) GetWorld()->Destroy(_vFxObject.Get());
  GetObject().SetPosition(_originalStartPosition);
  engine::Physics2D::Teleport(GetObject());
  _isLoaded = true;
}

void WeaponController::Reflect(engine::TypeBuilder<WeaponController>& t) {
  t.Field("Information", &WeaponController::Information).Operation("ResetWeapon", &WeaponController::ResetWeapon);
}
