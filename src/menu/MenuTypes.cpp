// Registration of the menu's components (see MenuTypes.h).
#include "menu/MenuTypes.h"

#include <memory>

#include "core/Reflection.h"
#include "menu/DailyBoardRow.h"
#include "menu/DailyPanel.h"
#include "menu/FieldRefusal.h"
#include "menu/Map.h"
#include "menu/MapItem.h"
#include "menu/MapProgress.h"
#include "menu/Mapper.h"
#include "menu/MenuManager.h"
#include "menu/PageHint.h"
#include "menu/PopupNotEnoughtGold.h"
#include "menu/PopupUnlockWeapon.h"
#include "menu/ProfileNoticeBar.h"
#include "menu/QuitConfirm.h"
#include "menu/RewardBadge.h"
#include "menu/Settings.h"
#include "menu/ToggleButton.h"
#include "menu/TransferCodePanel.h"
#include "menu/WeaponCard.h"
#include "menu/WeaponCardLoader.h"

// Binds the menu's component classes to the text keys by which screens and templates name them.
// Each call takes the class as a template argument and its key as a separate string, and here the
// two are spelled alike, "PopupNotEnoughtGold" included. The compiler checks the class but not the
// string, so renaming a class leaves its key as it was, and a changed key must be changed in the
// screens that use it too. A new menu component needs its header included above and a call here
// before a screen can name it.
void RegisterMenuTypes() {
  engine::Types::RegisterComponent<MenuManager>("MenuManager");
  engine::Types::RegisterComponent<WeaponCardLoader>("WeaponCardLoader");
  engine::Types::RegisterComponent<WeaponCard>("WeaponCard");
  engine::Types::RegisterComponent<PopupUnlockWeapon>("PopupUnlockWeapon");
  engine::Types::RegisterComponent<PopupNotEnoughtGold>("PopupNotEnoughtGold");
  engine::Types::RegisterComponent<Settings>("Settings");
  engine::Types::RegisterComponent<ToggleButton>("ToggleButton");
  engine::Types::RegisterComponent<TransferCodePanel>("TransferCodePanel");
  engine::Types::RegisterComponent<Mapper>("Mapper");
  engine::Types::RegisterComponent<Map>("Map");
  engine::Types::RegisterComponent<MapItem>("MapItem");
  engine::Types::RegisterComponent<ProfileNoticeBar>("ProfileNoticeBar");
  engine::Types::RegisterComponent<QuitConfirm>("QuitConfirm");
  engine::Types::RegisterComponent<FieldRefusal>("FieldRefusal");
  engine::Types::RegisterComponent<RewardBadge>("RewardBadge");
  engine::Types::RegisterComponent<MapProgress>("MapProgress");
  engine::Types::RegisterComponent<PageHint>("PageHint");
  engine::Types::RegisterComponent<DailyPanel>("DailyPanel");
  engine::Types::RegisterComponent<DailyBoardRow>("DailyBoardRow");
}
