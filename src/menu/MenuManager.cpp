// The menu screen's controller: panels, registration, boss figure and music (see MenuManager.h).
// The shop and the reward chest are in MenuManagerShop.cpp and MenuManagerReward.cpp.
#include "menu/MenuManager.h"

#include <stddef.h>
#include <exception>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

#include "audio/AudioSource.h"
#include "common/Constants.h"
#include "common/NameText.h"
#include "common/SettingsManager.h"
#include "core/Log.h"
#include "core/ProcessState.h"
#include "core/Types.h"
#include "core/World.h"
#include "data/Parameter.h"
#include "data/Parameters.h"
#include "data/Player.h"
#include "data/PlayerService.h"
#include "data/PlayerStatus.h"
#include "data/PlayerStore.h"
#include "data/RewardClock.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "game/GameUtils.h"
#include "game/HealthBar.h"
#include "menu/FieldRefusal.h"
#include "menu/ObjectTreeExtensions.h"
#include "record/DateTime.h"
#include "record/Guid.h"
#include "services/InAppPurchasing.h"
#include "store/KeyValueStore.h"

// Runs the menu from the first frame to the play screen. Awake reads the amounts and binds the
// static context; Start then finds the controls, fills the context and opens the first panel, so
// it relies on Awake having run. Panel changes go through openMenu, which ends in
// RefreshPlayerContext and so also saves the profile. Two states of the player's status steer the
// rest: while registration is needed only the registration panel opens, and while the profile is
// not loaded the header shows placeholders and play does not start.
engine::Ref<DataBindContext> MenuManager::_context;

namespace {
// The flag exists for its initialiser, which hooks the reset up before the menu is used. The
// context reference is static and would otherwise outlast a reset.
const bool registered = engine::ProcessState::Register([] { MenuManager::ResetContext(); });

// Accepts a text only if the number takes up all of it: "250" passes, while for "250x" stoi reads
// 3 of 4 characters and the text is refused.
int32_t parameterInt(const std::string& group, const std::string& code) {
  const std::string text = DataContainer::Parameters::Get(group, code).Value;
  size_t used = 0;
  int32_t value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    // No text has this size, so an empty, non-numeric or overflowing text reaches the throw below,
    // which names the parameter. Left at 0, it would match the size of an empty text and let that
    // pass as 0.
    used = std::string::npos;
  }
  if (used != text.size())
    throw std::invalid_argument("the parameter \"" + group + "\" / \"" + code + "\" holds \"" + text +
                                "\", not a decimal integer");
  return value;
}
}  // namespace

void MenuManager::Awake() {
  // Set only until purchasing is initialized; a menu opened later keeps the catalogue already in
  // use.
  if (!engine::InAppPurchasing::IsInitialized()) engine::InAppPurchasing::SetCatalogue(GoldProducts());
  const std::string& sell = Constants::Parameter::Menu::Shop::Sell;
  _smallGoldAmount = parameterInt(sell, "Small");
  _mediumGoldAmount = parameterInt(sell, "Medium");
  _largeGoldAmount = parameterInt(sell, "Large");
  _xLargeGoldAmount = parameterInt(sell, "XLarge");
  const std::string& reward = Constants::Parameter::Menu::Reward::Amount;
  _rewardValue = parameterInt(reward, "Amount");
  // Counted in hours: RegisterNewPlayer adds it to the clock with AddHours.
  _rewardFrequency = parameterInt(reward, "Frequency");
  // Bound here rather than in Start, because Start's own refresh throws when there is no context.
  _context = _container ? _container->GetComponent<DataBindContext>() : nullptr;
  if (!_context)
    throw std::invalid_argument("MenuManager on '" + GetObject().Path() + "': _container carries no DataBindContext");
}

void MenuManager::Start() {
  // Keeps openMenu from playing the click for the opening panel, which nobody pressed a button
  // for.
  _isInStartMethod = true;
  if (!_rewardMenu || !_registrationMenu)
    throw std::invalid_argument("MenuManager on '" + GetObject().Path() + "' needs _rewardMenu and _registrationMenu");
  // The names must match those of objects below the two panels checked above.
  _rewardButton = ObjectTreeExtensions::FindNamedComponentInChildren<engine::Button>(*_rewardMenu, "Button Collect");
  _imageOpenedChest =
      ObjectTreeExtensions::FindNamedComponentInChildren<engine::Image>(*_rewardMenu, "Image Opened Chest");
  _imageClosedChest =
      ObjectTreeExtensions::FindNamedComponentInChildren<engine::Image>(*_rewardMenu, "Image Closed Chest");
  _inputPlayerName =
      ObjectTreeExtensions::FindNamedComponentInChildren<engine::InputField>(*_registrationMenu, "Input Player Name");
  openAllMenus();
  RefreshPlayerContext();
  refreshShopContext();
  refreshRewardContext();
  // The choice has to be made here: asking for Info while registration is needed would return at
  // once and leave the panels from openAllMenus all showing.
  openMenu(Service::PlayerStatus::NeedsRegistration() ? MenuType::Registration : MenuType::Info);
  showBoss();
  StartRoutine(TickRewardTime());
  PlayMusic();
  initializeAds();
  initializeIAP();
  _isInStartMethod = false;
}

void MenuManager::showBoss() {
  ChapterManager* chapters = ChapterManager::Instance.Get();
  if (!chapters) throw std::logic_error("MenuManager: there is no ChapterManager to find the boss of the chapter");
  Chapter* chapter = chapters->GetChapter(DataContainer::Player::Level());
  engine::Object* boss = chapter ? chapter->Boss.Get() : nullptr;
  if (!boss)
    throw std::invalid_argument("MenuManager: the chapter of level " + std::to_string(DataContainer::Player::Level()) +
                                " has no Boss template");
  // The copy hangs under _boss, so openMenu shows and hides it with the information panel by
  // switching that parent alone. The scale and position that follow are relative to it.
  engine::Object* figure = GetWorld()->Instantiate(*boss, _boss.Get());
  figure->localScale = {0.45f, 0.45f, 0.45f};
  figure->localPosition = {0, -0.6f, 0};
  // Turned on explicitly, so the figure shows even if its template is kept inactive.
  figure->SetActive(true);
  if (HealthBar* bar = ObjectTreeExtensions::FindComponentInChildWithTag<HealthBar>(*figure, "Health Bar"))
    bar->GetObject().SetActive(false);
}

// Leaves several panels active at once, so an openMenu that is not refused must follow to bring
// the screen back to one.
void MenuManager::openAllMenus() {
  for (auto* panel :
       {&_infoMenu, &_registrationMenu, &_settingsMenu, &_shopMenu, &_rewardMenu, &_mapMenu, &_weaponMenu})
    if (engine::Object* o = panel->Get()) o->SetActive(true);
}

void MenuManager::openMenu(MenuType type) {
  // Comes before the click and the refresh, so a refused request has no effect at all.
  if (type != MenuType::Registration && Service::PlayerStatus::NeedsRegistration()) return;
  if (!_isInStartMethod) Utils::Game::PlaySound(_click);
  auto show = [](const engine::Ref<engine::Object>& panel, bool active) {
    if (engine::Object* o = panel.Get()) o->SetActive(active);
  };
  // Each call sets every panel, so the one open before closes without being remembered. A
  // reference left unset is skipped.
  show(_infoMenu, type == MenuType::Info);
  show(_boss, type == MenuType::Info);
  show(_registrationMenu, type == MenuType::Registration);
  show(_settingsMenu, type == MenuType::Settings);
  show(_shopMenu, type == MenuType::Shop);
  show(_rewardMenu, type == MenuType::Reward);
  show(_mapMenu, type == MenuType::Map);
  show(_weaponMenu, type == MenuType::Weapon);
  show(_dailyMenu, type == MenuType::Daily);
  RefreshPlayerContext();
}

// Reads the answer from the panels' own active flags, so it cannot drift from what openMenu did.
// The first active one in table order wins: right after openAllMenus that is Info.
MenuType MenuManager::OpenPanel() const {
  const std::pair<const engine::Ref<engine::Object>*, MenuType> panels[] = {
      {&_infoMenu, MenuType::Info},     {&_settingsMenu, MenuType::Settings}, {&_shopMenu, MenuType::Shop},
      {&_rewardMenu, MenuType::Reward}, {&_mapMenu, MenuType::Map},           {&_weaponMenu, MenuType::Weapon},
      {&_dailyMenu, MenuType::Daily}};
  for (auto& [panel, type] : panels)
    if (panel->Get() && (*panel)->ActiveSelf()) return type;
  // The registration panel is not tested; it is the answer when none of the others is active.
  return MenuType::Registration;
}

bool MenuManager::ProfileChangesWait(const std::string& what) {
  if (Service::PlayerStatus::Loaded()) return false;
  engine::Log::Write(what + " waits: the saved game is not loaded yet");
  return true;
}

namespace {
// The stored identifier marks a profile kept on this device, in every connection mode. A store
// that refuses it just now (locked, full) does not stop the registration: offline the kept save
// holds it too.
void keepIdentifier() {
  try {
    // A read-only store is passed over without a log line; a failure that throws is logged, and
    // registration goes on.
    if (!engine::KeyValueStore::IsReadOnly())
      engine::KeyValueStore::SetString(DataContainer::PlayerStore::GuidKey, DataContainer::Player::Guid().ToString());
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("The new player's identifier could not be stored yet: ") + e.what());
  }
}
}  // namespace

// Static, so it works through the shared context alone and needs no MenuManager at hand; it throws
// if called before Awake has bound one.
void MenuManager::RefreshPlayerContext() {
  DataBindContext* context = _context.Get();
  if (!context) throw std::logic_error("MenuManager.RefreshPlayerContext: there is no menu context");
  if (Service::PlayerStatus::Loaded()) {
    context->Set("Name", Utils::NameText::ForDisplay(DataContainer::Player::Name()));
    context->Set("Gold", DataContainer::Player::Gold());
    context->Set("Level", DataContainer::Player::Level());
  } else {
    // The start-up profile is no one's: the header says nothing about the player until it is in.
    for (const char* key : {"Name", "Gold", "Level"}) context->Set(key, std::string(kNotLoadedPlaceholder));
  }
  // Written whether or not the profile is loaded; only name, gold and level have a placeholder.
  context->Set("Selected Weapon Name",
               Utils::Game::GetWeaponNameFromWeaponCode(DataContainer::Player::SelectedWeapon()));
  // A save that fails (a store busy past its wait) leaves the stored record as it was and the
  // menu working; the next refresh saves again.
  try {
    Service::Player::Update();
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("Saving the profile failed: ") + e.what());
  }
}

void MenuManager::OpenGame() {
  // Play waits while the profile could not be loaded: a level played on the initial profile
  // could not be saved.
  if (!Service::PlayerStatus::NeedsRegistration() && Service::PlayerStatus::Loaded()) GetWorld()->LoadScreen("Game");
}

void MenuManager::PlayMusic() {
  engine::AudioSource* source = _music ? _music->GetComponent<engine::AudioSource>() : nullptr;
  if (!source)
    throw std::invalid_argument("MenuManager on '" + GetObject().Path() + "': _music carries no audio source");
  // Music that is off is muted, not left unstarted: the source still plays, so unmuting it is
  // enough to hear it.
  source->SetMute(!SettingsManager::IsMusicOn);
  source->SetVolume(SettingsManager::MusicVolume);
  source->Play();
}

void MenuManager::RegisterNewPlayer() {
  if (!_inputPlayerName) throw std::logic_error("MenuManager: no \"Input Player Name\" below the registration panel");
  const std::string typed = _inputPlayerName->text();
  if (Utils::NameText::IsBlank(typed)) {
    // A field without a FieldRefusal is refused just the same, only without the shake and the
    // reason.
    if (auto* refusal = _inputPlayerName->GetComponent<FieldRefusal>()) refusal->Refuse(kBlankNameReason);
    return;
  }
  // Never a new identifier over a stored one: only a player without one registers.
  if (!Service::PlayerStatus::NeedsRegistration()) return;
  // The new profile is filled in completely before Add passes it on, and its identifier is stored
  // on the device only after that.
  DataContainer::Player::Guid(Guid::NewGuid());
  DataContainer::Player::Name(typed);
  DataContainer::Player::OwnedWeapons({Constants::Player::DefaultSelectedWeapon});
  DataContainer::Player::SelectedWeapon(Constants::Player::DefaultSelectedWeapon);
  // With a frequency of 4, a player who registers at 10:00 has the next reward time set to 14:00.
  DataContainer::Player::NextRewardTime(DataContainer::RewardClock::Now().AddHours(_rewardFrequency));
  Service::Player::Add();
  keepIdentifier();
  RefreshPlayerContext();
  CollectReward();
  // Has to come after the identity is set: openMenu drops a request for Info as long as
  // registration is needed.
  openMenu(MenuType::Info);
}

// The strings are the names the screen description uses, so changing one here means changing it
// there. _container, _rewardMenu, _registrationMenu and _music must be filled in, or Awake, Start
// or PlayMusic throws.
void MenuManager::Reflect(engine::TypeBuilder<MenuManager>& t) {
  t.Field("_container", &MenuManager::_container)
      .Field("_infoMenu", &MenuManager::_infoMenu)
      .Field("_weaponMenu", &MenuManager::_weaponMenu)
      .Field("_registrationMenu", &MenuManager::_registrationMenu)
      .Field("_settingsMenu", &MenuManager::_settingsMenu)
      .Field("_shopMenu", &MenuManager::_shopMenu)
      .Field("_rewardMenu", &MenuManager::_rewardMenu)
      .Field("_mapMenu", &MenuManager::_mapMenu)
      .Field("_dailyMenu", &MenuManager::_dailyMenu)
      .Field("_boss", &MenuManager::_boss)
      .Field("_music", &MenuManager::_music)
      .Field("_click", &MenuManager::_click)
      .Field("_reward", &MenuManager::_reward)
      .Operation("OpenInfo", &MenuManager::OpenInfo)
      .Operation("OpenSettings", &MenuManager::OpenSettings)
      .Operation("OpenShop", &MenuManager::OpenShop)
      .Operation("OpenReward", &MenuManager::OpenReward)
      .Operation("OpenMap", &MenuManager::OpenMap)
      .Operation("OpenWeapon", &MenuManager::OpenWeapon)
      .Operation("OpenDaily", &MenuManager::OpenDaily)
      .Operation("OpenGame", &MenuManager::OpenGame)
      .Operation("RegisterNewPlayer", &MenuManager::RegisterNewPlayer)
      .Operation("PlayMusic", &MenuManager::PlayMusic)
      .Operation("BuySmallGoldPackage", &MenuManager::BuySmallGoldPackage)
      .Operation("BuyMediumGoldPackage", &MenuManager::BuyMediumGoldPackage)
      .Operation("BuyLargeGoldPackage", &MenuManager::BuyLargeGoldPackage)
      .Operation("BuyXLargeGoldPackage", &MenuManager::BuyXLargeGoldPackage)
      .Operation("CollectReward", &MenuManager::CollectReward);
}
