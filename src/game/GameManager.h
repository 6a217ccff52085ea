// GameManager: the spine of the play screen. It owns the state of the running game, announces
// every change of it through GameStateChanged, turns the weapon's contacts into damage, gold,
// level-ups, game over and victory, and shows the screen's panels at the right moments. On its
// first frame it fills the header, builds the level of the player's level and places the weapon.
#pragma once
#include <stdint.h>
#include <optional>
#include <string>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "game/GameState.h"
#include "game/ProcessType.h"

class DataBindContext;
class WeaponInformation;

class GameManager : public engine::Component {
 public:
  // The live manager of the play screen, or none once its object is destroyed.
  static engine::Ref<GameManager> Instance;
  // Raised with the new state by every write of State that changes it, synchronously. Outlives
  // every play screen; starts with one subscriber that does nothing.
  static engine::Signal<GameState> GameStateChanged;

  engine::Ref<engine::Object> PanelHeader;  // carries the DataBindContext of the header
  engine::Ref<engine::Object> PanelWin;
  engine::Ref<engine::Object> PanelGameOver;
  engine::Ref<engine::Object> PanelLevelUp;
  engine::Ref<engine::Object> PanelBoss;

  void Awake() override;
  void Start() override;

  GameState State() const { return _state; }
  // True once the level of the loaded profile is built and play has begun.
  bool PlayBegun() const { return _playBegun; }
  // Stores the state and raises GameStateChanged when it differs from the current one.
  void State(GameState value);

  // A contact of the thrown weapon that counts.
  void Process(ProcessType processType);
  // Game-over panel: build the level again, then continue it (a daily attempt begins again).
  void RestartLevel();
  // Game-over panel: the weapon is reset and loaded and the game goes on in Play.
  void ContinueLevel();
  // Game-over panel, back to the menu: the placed weapon goes.
  void DestroyWeapon();
  // Leaving play for the menu (the game-over and pause panels): the menu screen is loaded at the
  // end of the frame, and the level and the weapon go.
  void ReturnToMenu();

  // The placed weapon and its record (none before the first frame).
  engine::Object* WeaponObject() const { return _weaponObject.Get(); }
  const WeaponInformation* CurrentWeaponInformation() const { return _weaponInformation; }

  static void Reflect(engine::TypeBuilder<GameManager>& t);

 private:
  void setWeapon(const std::optional<std::string>& weaponCode);
  void setLevel(int32_t level);
  void setHeader(const std::string& key, int32_t value);
  void hitEnemy();
  void checkWin();
  void processLevel();
  void processGainGold();
  // A daily attempt's enemy beaten: the next level of the day, or the attempt's end after the last.
  void processDailyLevel();
  engine::Routine NextDailyLevel();
  static void saveProfile();
  // Builds the level of the player's profile and starts play.
  void beginPlay();
  // A play screen reached before the profile has loaded (a start on the play screen, a link)
  // waits for it; when the load fails the menu, which offers Retry, is loaded instead.
  engine::Routine BeginPlayWhenLoaded();
  engine::Routine ProcessGameOver();
  engine::Routine OpenLevelUpPanel();
  engine::Routine WaitForLevelContinue();

  GameState _state = GameState::Play;
  bool _playBegun = false;
  engine::Ref<DataBindContext> _context;
  engine::Ref<engine::Object> _weaponObject;
  const WeaponInformation* _weaponInformation = nullptr;
};
