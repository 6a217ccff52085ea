// Registration of the gameplay components and records (see GameTypes.h).
#include "game/GameTypes.h"

#include <memory>

#include "common/PopupPanelAnimation.h"
#include "core/Reflection.h"
#include "game/AnnouncementPanel.h"
#include "game/Background.h"
#include "game/CameraShake.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "game/Coin.h"
#include "game/DailyEndPanel.h"
#include "game/EnemyController.h"
#include "game/FadeAway.h"
#include "game/FirstThrowHint.h"
#include "game/GameArea.h"
#include "game/GameManager.h"
#include "game/HealthBar.h"
#include "game/HitFeedback.h"
#include "game/LevelContinue.h"
#include "game/MenuGameOver.h"
#include "game/PanelCloser.h"
#include "game/PauseMenu.h"
#include "game/Shield.h"
#include "game/ShieldFragment.h"
#include "game/Starter.h"
#include "game/WeaponController.h"
#include "game/WeaponInformation.h"
#include "game/WeaponManager.h"

// Binds the gameplay types to the text names under which screen descriptions and templates can
// refer to them. The weapon record goes through RegisterRecord and the components through
// RegisterComponent, and each call pairs a C++ type with a string. The names are plain text, so
// renaming a class leaves its string as it was, while changing a string breaks the descriptions
// that still use the old one. It has to run before the first description that uses these names is
// loaded.
void RegisterGameTypes() {
  using engine::Types;
  // A record is data that components point to, as GameManager does with its current weapon, and
  // not something that sits on an object, hence the separate call.
  Types::RegisterRecord<WeaponInformation>("WeaponInformation", "weapon");
  Types::RegisterComponent<GameManager>("GameManager");
  Types::RegisterComponent<DailyEndPanel>("DailyEndPanel");
  Types::RegisterComponent<ChapterManager>("ChapterManager");
  Types::RegisterComponent<Chapter>("Chapter");
  Types::RegisterComponent<EnemyController>("EnemyController");
  Types::RegisterComponent<HealthBar>("HealthBar");
  Types::RegisterComponent<WeaponManager>("WeaponManager");
  Types::RegisterComponent<WeaponController>("WeaponController");
  Types::RegisterComponent<Coin>("Coin");
  Types::RegisterComponent<ShieldFragment>("ShieldFragment");
  Types::RegisterComponent<Shield>("Shield");
  Types::RegisterComponent<MenuGameOver>("MenuGameOver");
  Types::RegisterComponent<LevelContinue>("LevelContinue");
  Types::RegisterComponent<Starter>("Starter");
  Types::RegisterComponent<GameArea>("GameArea");
  Types::RegisterComponent<Background>("Background");
  Types::RegisterComponent<PopupPanelAnimation>("PopupPanelAnimation");
  Types::RegisterComponent<PanelCloser>("PanelCloser");
  Types::RegisterComponent<AnnouncementPanel>("AnnouncementPanel");
  Types::RegisterComponent<FirstThrowHint>("FirstThrowHint");
  Types::RegisterComponent<PauseMenu>("PauseMenu");
  Types::RegisterComponent<CameraShake>("CameraShake");
  Types::RegisterComponent<FadeAway>("FadeAway");
  // A new gameplay component needs its own line in this list, with its header included above,
  // before a description can name it.
  Types::RegisterComponent<HitFeedback>("HitFeedback");
}
