// The play screen's controller: game state, hits, gold, level-up and game over (see GameManager.h).
#include "game/GameManager.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <vector>

#include "binding/DataBindContext.h"
#include "common/Constants.h"
#include "common/Math.h"
#include "core/Coroutine.h"
#include "core/Log.h"
#include "core/ProcessState.h"
#include "core/World.h"
#include "data/Player.h"
#include "data/PlayerLoader.h"
#include "data/PlayerService.h"
#include "data/PlayerStatus.h"
#include "game/ChapterManager.h"
#include "game/DailyChallenge.h"
#include "game/WeaponController.h"
#include "game/WeaponInformation.h"
#include "game/WeaponManager.h"
#include "physics/Physics2D.h"

namespace {
// Runs the play screen: it places the level and the weapon, turns the weapon's contacts into
// damage, gold or game over, and announces each change of state through GameStateChanged. A hit
// goes by way of ChapterManager to the enemy, which sets EnemyDead before the call returns;
// Process then reads that state to move on. Delays are routines, and the one after a level-up
// waits until ContinueLevel sets Play again. During a daily attempt the levels and the weapon come
// from DailyRun, and the profile's level is not raised.
engine::Signal<GameState> withNoOpSubscriber() {
  engine::Signal<GameState> s;
  s.Subscribe([](GameState) {});
  return s;
}

// Looked up at each use and not kept, since a newer ChapterManager can take over Instance.
ChapterManager& chapterManager() {
  ChapterManager* m = ChapterManager::Instance.Get();
  if (!m) throw std::runtime_error("GameManager: there is no ChapterManager (the boot screen holds it)");
  return *m;
}
}  // namespace

engine::Ref<GameManager> GameManager::Instance;
// Static, so subscriptions belong to no single manager and are not dropped when one goes.
engine::Signal<GameState> GameManager::GameStateChanged = withNoOpSubscriber();

namespace {
const bool registered = engine::ProcessState::Register([] {
  GameManager::Instance.Reset(nullptr);
  // A new signal replaces the old one, which drops its subscribers along with it.
  GameManager::GameStateChanged = withNoOpSubscriber();
});
}  // namespace

void GameManager::Awake() {
  (void)registered;
  // The manager already in place stays and the newcomer's whole object goes. Return before
  // touching Instance, or it would point at the one being destroyed.
  if (Instance && Instance.Get() != this) {
    GetWorld()->Destroy(&GetObject());
    return;
  }
  Instance = this;
}

void GameManager::Start() {
  if (Instance.Get() != this) return;  // a second manager, going at the end of its first frame
  // Play needs the profile's level, weapon and gold, so it is put off until they are loaded.
  if (!Service::PlayerStatus::Loaded()) {
    StartRoutine(BeginPlayWhenLoaded());
    return;
  }
  beginPlay();
}

engine::Routine GameManager::BeginPlayWhenLoaded() {
  engine::Log::Write("The play screen waits for the saved game to load");
  // Waits for the loader to finish, not for success: a failed load also ends the wait, and the
  // check below then goes back to the menu.
  co_await engine::Until{[] { return !Service::PlayerLoader::Busy(); }};
  if (Service::PlayerStatus::Loaded()) {
    beginPlay();
  } else {
    GetWorld()->LoadScreen("Menu");
  }
}

void GameManager::beginPlay() {
  _playBegun = true;
  const DailyChallenge* daily = DailyRun::Current();
  _context = PanelHeader ? PanelHeader->GetComponent<DataBindContext>() : nullptr;
  if (_context) {
    _context->Set("NickName", DataContainer::Player::Name());
    _context->Set("Coin", DataContainer::Player::Gold());
    // A daily attempt shows its place in the day's run, counted from 1: with 0 cleared the header
    // reads 1.
    _context->Set("Level", daily ? DailyRun::Cleared() + 1 : DataContainer::Player::Level());
  }
  // A daily attempt plays the day's levels with the day's weapon; the profile's level and
  // selected weapon stay as they are.
  chapterManager().SetLevel(daily ? DailyRun::LevelToPlay() : DataContainer::Player::Level());
  setWeapon(daily ? std::optional<std::string>(daily->weapon) : DataContainer::Player::SelectedWeapon());
  // Comes last, so that subscribers told of Play find the level and the weapon in place.
  State(GameState::Play);
}

void GameManager::State(GameState value) {
  // Setting the same state again sends no signal, so subscribers hear of changes only.
  if (value == _state) return;
  // Stored before the signal, so a subscriber that reads State sees the new value.
  _state = value;
  GameStateChanged(value);
}

void GameManager::setWeapon(const std::optional<std::string>& weaponCode) {
  WeaponManager* weapons = WeaponManager::Instance.Get();
  if (!weapons) throw std::runtime_error("GameManager: there is no WeaponManager (the boot screen holds it)");
  engine::Object* original = weaponCode ? weapons->GetWeapon(*weaponCode) : nullptr;
  // Reached both with no weapon selected and with a code that has no template; either way the
  // default is placed, and only a missing default is an error.
  if (!original) {
    const std::string& fallback = Constants::Player::DefaultSelectedWeapon;
    engine::Log::Write("Selected weapon " + (weaponCode ? "\"" + *weaponCode + "\"" : std::string("(none)")) +
                       " names no weapon template; placing " + fallback);
    original = weapons->GetWeapon(fallback);
    if (!original) throw std::runtime_error("GameManager: the WeaponManager has no template for " + fallback);
  }
  _weaponObject = GetWorld()->Instantiate(*original, &GetObject());
  _weaponObject->SetPosition({0, -10, 0});
  engine::Physics2D::Teleport(*_weaponObject);  // placed, not moved: its first step sweeps nothing
  const auto* controller = _weaponObject->GetComponent<WeaponController>();
  // May be null here; hitEnemy then throws at the first hit on an enemy.
  _weaponInformation = controller ? controller->Information : nullptr;
}

void GameManager::setLevel(int32_t level) { chapterManager().SetLevel(level); }

void GameManager::setHeader(const std::string& key, int32_t value) {
  if (_context) _context->Set(key, value);
}

void GameManager::saveProfile() {
  // The outcome of a save is not the controller's concern; a failure is only logged.
  try {
    Service::Player::Update();
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("Saving the profile failed: ") + e.what());
  }
}

void GameManager::Process(ProcessType processType) {
  switch (processType) {
    case ProcessType::EnemyCollision:
      // Must come first: the steps after it depend on the state this hit leaves.
      hitEnemy();
      // Leaving here skips checkWin and processLevel, so a daily hit does not raise or save the
      // profile's level.
      if (DailyRun::Current()) {
        processDailyLevel();
        break;
      }
      // Goes before processLevel: once the state is GameWon, processLevel finds no EnemyDead and
      // does not raise the level.
      checkWin();
      processLevel();
      break;
    case ProcessType::CoinCollision: processGainGold(); break;
    case ProcessType::ShieldCollision: StartRoutine(ProcessGameOver()); break;
    default: break;
  }
}

void GameManager::hitEnemy() {
  if (!_weaponInformation) throw std::runtime_error("GameManager: the placed weapon has no WeaponInformation");
  chapterManager().HitEnemy(_weaponInformation->HitDamage());
}

void GameManager::checkWin() {
  // A level at or above the last counts as the last, so a profile beyond it can still win.
  if (DataContainer::Player::Level() < chapterManager().TotalLevel()) return;
  Instance->State(GameState::GameWon);
  if (PanelWin) PanelWin->SetActive(true);
}

void GameManager::processLevel() {
  // A hit the enemy survives leaves the state as it was, and nothing more happens.
  if (_state != GameState::EnemyDead) return;
  StartRoutine(OpenLevelUpPanel());
  // Raised and saved before the panel opens, so leaving the game at the panel keeps the new level.
  // The addition stops at the largest value instead of wrapping to a negative level.
  DataContainer::Player::Level(Utils::Math::AddSaturated(DataContainer::Player::Level(), 1));
  saveProfile();
  // The state is EnemyDead at this point, so the routine waits until play is continued.
  StartRoutine(WaitForLevelContinue());
}

void GameManager::processDailyLevel() {
  if (_state != GameState::EnemyDead) return;
  // The call itself counts the level, so it has to be made once per cleared level, after the
  // EnemyDead check.
  if (DailyRun::LevelCleared()) {
    State(GameState::GameWon);  // every level of the day cleared: the attempt ends
    if (PanelWin) PanelWin->SetActive(true);
    return;
  }
  StartRoutine(NextDailyLevel());
}

engine::Routine GameManager::NextDailyLevel() {
  co_await engine::Seconds{1.5};
  ContinueLevel();  // back in play first, as after the level-up panel: the new shield starts turning once
  // The cleared level is already counted: after the first one the header reads 2.
  setHeader("Level", DailyRun::Cleared() + 1);
  setLevel(DailyRun::LevelToPlay());
}

void GameManager::processGainGold() {
  // Each coin is worth 2 gold, added without wrapping and saved at once.
  DataContainer::Player::Gold(Utils::Math::AddSaturated(DataContainer::Player::Gold(), 2));
  saveProfile();
  setHeader("Coin", DataContainer::Player::Gold());
}

engine::Routine GameManager::ProcessGameOver() {
  // The state changes at once and only the panel waits, so coins touched in between are not
  // collected.
  State(GameState::GameOver);
  co_await engine::Seconds{0.15};
  if (PanelGameOver) PanelGameOver->SetActive(true);
}

engine::Routine GameManager::OpenLevelUpPanel() {
  co_await engine::Seconds{1.5};
  if (PanelLevelUp) PanelLevelUp->SetActive(true);
}

engine::Routine GameManager::WaitForLevelContinue() {
  // ContinueLevel ends this wait. The level is read after it, so the screen is built from the
  // profile as it stands then.
  co_await engine::Until{[this] { return _state == GameState::Play; }};
  const int32_t level = DataContainer::Player::Level();
  // With a first chapter of 5 levels, reaching level 5 opens the boss panel.
  if (chapterManager().IsChapterBoss(level) && PanelBoss) PanelBoss->SetActive(true);
  setHeader("Level", level);
  setLevel(level);
}

void GameManager::RestartLevel() {
  if (const DailyChallenge* daily = DailyRun::Current()) {
    // One life: trying the day again is a new attempt from its first level, on a new play screen.
    DailyRun::Begin(*daily);
    GetWorld()->LoadScreen("Game");
    return;
  }
  // The level is rebuilt before ContinueLevel announces Play, so subscribers meet the new copy.
  chapterManager().SetLevel(DataContainer::Player::Level());
  ContinueLevel();
}

void GameManager::ContinueLevel() {
  // Only GameOver is refused: NextDailyLevel also comes through here, with the state still
  // EnemyDead.
  if (DailyRun::Current() && _state == GameState::GameOver) return;  // a daily attempt has one life
  if (_weaponObject)
    if (auto* controller = _weaponObject->GetComponent<WeaponController>()) controller->ResetWeapon();
  State(GameState::Play);
}

void GameManager::DestroyWeapon() {
  if (_weaponObject) GetWorld()->Destroy(_weaponObject.Get());
}

void GameManager::ReturnToMenu() {
  // Ends the attempt first, so the menu does not start with a daily run still current.
  DailyRun::End();
  GetWorld()->LoadScreen("Menu");
  // The chapter hangs under a manager that outlives screen loads, so loading the menu would not
  // remove it.
  if (ChapterManager* chapters = ChapterManager::Instance.Get()) chapters->DestroyChapter();
  DestroyWeapon();
}

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
  // State is both getter and setter; the cast below picks the getter, as the bare name would be
  // ambiguous.
  t.Field("PanelHeader", &GameManager::PanelHeader)
      .Field("PanelWin", &GameManager::PanelWin)
      .Field("PanelGameOver", &GameManager::PanelGameOver)
      .Field("PanelLevelUp", &GameManager::PanelLevelUp)
      .Field("PanelBoss", &GameManager::PanelBoss)
      .Property("State", static_cast<GameState (GameManager::*)() const>(&GameManager::State))
      .Operation("RestartLevel", &GameManager::RestartLevel)
      .Operation("ContinueLevel", &GameManager::ContinueLevel)
      .Operation("DestroyWeapon", &GameManager::DestroyWeapon);
}
