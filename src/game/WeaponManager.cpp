// The weapon templates kept for the whole run (see WeaponManager.h).
#include "game/WeaponManager.h"

#include "core/ProcessState.h"
#include "core/World.h"
#include "game/WeaponController.h"
#include "game/WeaponInformation.h"

// Keeps one object with the weapon templates alive across screen loads and finds templates by
// their record's code. Awake settles which manager is Instance, and both lookups walk Weapons in
// order, passing over entries with no object, controller or record.
engine::Ref<WeaponManager> WeaponManager::Instance;

namespace {
// Once this callback has run, Instance is none and the next manager to awake takes the place.
const bool registered = engine::ProcessState::Register([] { WeaponManager::Instance.Reset(nullptr); });
}

void WeaponManager::Awake() {
  (void)registered;
  if (!Instance)
    Instance = this;
  else if (Instance.Get() != this)
    GetWorld()->Destroy(&GetObject());
  GetWorld()->DontDestroyOnLoad(&GetObject());
}

engine::Object* WeaponManager::GetWeapon(const std::string& code) const {
  for (const auto& weapon : Weapons) {
    engine::Object* t = weapon.Get();
    if (!t) continue;
    const auto* controller = t->GetComponent<WeaponController>();
    if (controller && controller->Information && controller->Information->Code == code) return t;
  }
  return nullptr;
}

// Indices need not match Weapons: if the second of three templates has no record, the third's code
// sits at index 1.
std::vector<std::string> WeaponManager::Codes() const {
  std::vector<std::string> codes;
  for (const auto& weapon : Weapons) {
    const engine::Object* t = weapon.Get();
    const auto* controller = t ? t->GetComponent<WeaponController>() : nullptr;
    if (controller && controller->Information) codes.push_back(controller->Information->Code);
  }
  return codes;
}

void WeaponManager::Reflect(engine::TypeBuilder<WeaponManager>& t) { t.Field("Weapons", &WeaponManager::Weapons); }
