// WeaponManager: keeps the weapon templates, one per weapon, for the whole run of the program and
// hands out the template for a weapon code. The first manager created stays (it outlives screen
// loads); a later one destroys its own object.
#pragma once
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

class WeaponManager : public engine::Component {
 public:
  // The live manager, or none.
  static engine::Ref<WeaponManager> Instance;

  // The weapon templates; each carries a WeaponController whose Information is its record.
  std::vector<engine::Ref<engine::Object>> Weapons;

  void Awake() override;

  // The first template whose record's Code equals code exactly; null when none has it.
  engine::Object* GetWeapon(const std::string& code) const;
  // The codes of the templates, in their order.
  std::vector<std::string> Codes() const;

  static void Reflect(engine::TypeBuilder<WeaponManager>& t);
};
