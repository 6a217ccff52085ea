// The controller of the menu screen (on the object "Menu Manager"): shows one of eight panels at
// a time, holds a player without an identity on the registration panel, shows the boss of the
// player's chapter beside the information panel, plays the menu music, keeps the player values in
// the menu's data context current (saving the profile at every refresh), sells the gold packages
// of the shop, pays the reward chest, and leaves for the play screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "binding/DataBindContext.h"
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Routine.h"
#include "core/Signal.h"
#include "menu/MenuType.h"
#include "services/Product.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"

class WeaponCard;

class MenuManager : public engine::Component {
 public:
  // Set up in the screen description.
  engine::Ref<engine::Object> _container;  // carries the menu's DataBindContext
  engine::Ref<engine::Object> _infoMenu;
  engine::Ref<engine::Object> _weaponMenu;
  engine::Ref<engine::Object> _registrationMenu;
  engine::Ref<engine::Object> _settingsMenu;
  engine::Ref<engine::Object> _shopMenu;
  engine::Ref<engine::Object> _rewardMenu;
  engine::Ref<engine::Object> _mapMenu;
  engine::Ref<engine::Object> _dailyMenu;
  engine::Ref<engine::Object> _boss;   // the boss figure's parent, shown with the information panel
  engine::Ref<engine::Object> _music;  // carries the menu music's audio source
  const engine::AudioClip* _click = nullptr;
  const engine::AudioClip* _reward = nullptr;

  // The panels (each is openMenu of its kind; before registration they do nothing).
  void OpenInfo() { openMenu(MenuType::Info); }
  void OpenSettings() { openMenu(MenuType::Settings); }
  void OpenShop() { openMenu(MenuType::Shop); }
  void OpenReward() { openMenu(MenuType::Reward); }
  void OpenMap() { openMenu(MenuType::Map); }
  void OpenWeapon() { openMenu(MenuType::Weapon); }
  void OpenDaily() { openMenu(MenuType::Daily); }
  // Loads "Game" once the player has registered.
  void OpenGame();
  // Registers the name typed into "Input Player Name"; a blank name is refused: the field shakes
  // and says why (its FieldRefusal), and nothing is registered.
  static constexpr const char* kBlankNameReason = "Type a name first: it cannot be blank.";
  void RegisterNewPlayer();
  // (Re)starts the menu music, muted when music is off.
  void PlayMusic();
  // Writes the player values into the menu context and saves the profile. While the profile is
  // not loaded the header's name, gold and level show this neutral placeholder instead.
  static constexpr const char* kNotLoadedPlaceholder = "\xE2\x80\x94";  // an em dash
  static void RefreshPlayerContext();
  // True (and says so in the log) while the profile could not be loaded: the gold shop, the
  // reward chest and weapon purchases wait for it, since the loaded profile would replace what
  // they changed (a bought package or a collected reward would be lost).
  static bool ProfileChangesWait(const std::string& what);

  // The gold shop.
  void BuySmallGoldPackage();
  void BuyMediumGoldPackage();
  void BuyLargeGoldPackage();
  void BuyXLargeGoldPackage();
  // The reward chest: pays the reward and starts the countdown to the next one.
  void CollectReward();

  // The products of the gold shop, as the store's catalogue holds them.
  static std::vector<engine::Product> GoldProducts();
  // The menu's data context (none without a menu screen).
  static DataBindContext* Context() { return _context.Get(); }
  // The panel shown (Registration before the first frame).
  MenuType OpenPanel() const;
  // Forgets the menu's context (a process-state reset calls it).
  static void ResetContext() { _context.Reset(nullptr); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  static void Reflect(engine::TypeBuilder<MenuManager>& t);

 private:
  friend class WeaponCard;  // the cards' popup leads to the shop through openMenu

  void openMenu(MenuType type);
  void openAllMenus();
  void refreshShopContext();
  void initializeIAP();
  void refreshRewardContext();
  engine::Routine TickRewardTime();
  void initializeAds();
  void purchaseCompletedHandler(const engine::Product& product);
  void purchaseFailedHandler(const engine::Product& product);
  void buy(const char* requestLine, const char* productName);
  void showBoss();

  // Found by name on the first frame.
  engine::Ref<engine::Button> _rewardButton;
  engine::Ref<engine::Image> _imageClosedChest;
  engine::Ref<engine::Image> _imageOpenedChest;
  engine::Ref<engine::InputField> _inputPlayerName;

  static engine::Ref<DataBindContext> _context;

  int32_t _smallGoldAmount = 0;
  int32_t _mediumGoldAmount = 0;
  int32_t _largeGoldAmount = 0;
  int32_t _xLargeGoldAmount = 0;
  int32_t _rewardValue = 0;
  int32_t _rewardFrequency = 0;
  bool _isInStartMethod = false;

  // The countdown: a newer one replaces an older one; refreshRewardContext ends it when due.
  uint64_t _tickGeneration = 0;
  bool _endTick = false;
  engine::Signal<const engine::Product&>::Token _completedToken = 0, _failedToken = 0;
  bool _subscribed = false;
};
