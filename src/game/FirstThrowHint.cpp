// The first-time throw hint (see FirstThrowHint.h).
#include "game/FirstThrowHint.h"

#include <cmath>
#include <numbers>

#include "core/Time.h"
#include "data/Player.h"
#include "game/GameManager.h"
#include "game/WeaponController.h"
#include "store/KeyValueStore.h"

namespace {
constexpr float kBobUnits = 22;       // how far the hand moves toward the weapon and back
constexpr float kBobPerSecond = 1.6f;  // full moves a second
}  // namespace

bool FirstThrowHint::Wanted() {
  return DataContainer::Player::Level() == 0 && engine::KeyValueStore::GetInt(SeenKey) == 0;
}

void FirstThrowHint::Start() {
  if (!Wanted()) {
    GetObject().SetActive(false);
    return;
  }
  if (Hand) _handRest = Hand->localPosition;
}

void FirstThrowHint::LateUpdate() {
  const GameManager* gm = GameManager::Instance.Get();
  const engine::Object* weapon = gm ? gm->WeaponObject() : nullptr;
  const auto* controller = weapon ? weapon->GetComponent<WeaponController>() : nullptr;
  if (controller && !controller->IsLoaded()) {
    dismiss();
    return;
  }
  if (!Hand) return;
  // Toward the weapon (down and to the left of the hand's rest) and back, eased.
  const float phase = static_cast<float>(engine::Time::GameTime()) * kBobPerSecond * 2 * std::numbers::pi_v<float>;
  const float k = (1 - std::cos(phase)) * 0.5f * kBobUnits;
  Hand->localPosition = _handRest + engine::Vec3{-k * 0.5f, -k, 0};
}

void FirstThrowHint::dismiss() {
  engine::KeyValueStore::SetInt(SeenKey, 1);
  GetObject().SetActive(false);
}

void FirstThrowHint::Reflect(engine::TypeBuilder<FirstThrowHint>& t) { t.Field("Hand", &FirstThrowHint::Hand); }
