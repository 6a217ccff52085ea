// The confirmation popup of a weapon purchase: on its first frame its message asks whether to
// unlock the weapon for its price. Its buttons call WeaponCard's Approve and Reject.
#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "game/WeaponInformation.h"
#include "ui/RichText.h"

class PopupUnlockWeapon : public engine::Component {
 public:
  const WeaponInformation* Weapon = nullptr;  // set by the pressed card
  engine::Ref<engine::RichText> _message;

  void Start() override;

  static void Reflect(engine::TypeBuilder<PopupUnlockWeapon>& t) {
    t.Field("Weapon", &PopupUnlockWeapon::Weapon).Field("_message", &PopupUnlockWeapon::_message);
  }
};
