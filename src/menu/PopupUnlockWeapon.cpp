// The purchase confirmation popup (see PopupUnlockWeapon.h).
#include "menu/PopupUnlockWeapon.h"

#include <stdexcept>
#include <string>

#include "core/Object.h"

// Writes the question once, from the weapon's name and cost, so the pressed card must set Weapon
// before the first frame or this throws.
void PopupUnlockWeapon::Start() {
  if (!Weapon) throw std::logic_error("PopupUnlockWeapon on '" + GetObject().Path() + "' was given no weapon");
  if (engine::RichText* message = _message.Get())
    message->text("Do you want to unlock \"" + Weapon->Name + "\" for " + std::to_string(Weapon->Cost) + " gold?");
}
