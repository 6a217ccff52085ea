// The menu controller: the panel rule before and after registration, registration itself, the
// boss figure, the player values in the context and their saving, and leaving for play.
#include "menu/MenuManager.h"

#include "MenuFixture.h"
#include "common/SettingsManager.h"
#include "data/Parameters.h"
#include "data/PlayerService.h"
#include "game/HealthBar.h"
#include "menu/ObjectTreeExtensions.h"
#include "services/Advertisements.h"
#include "ui/InputField.h"
#include "ui/UiTesting.h"

namespace {

using MenuManagerTest = MenuTest;

// GivePlayer is not called, so the identifier stays empty, and that alone keeps the menu on the
// registration panel whichever panel is asked for.
TEST_F(MenuManagerTest, ANewPlayerIsHeldOnRegistrationSilently) {
  OpenMenu();
  EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Registration"}));
  EXPECT_EQ(Playing("menu/click"), 0);
  // Neither the navigation nor the play button does anything yet.
  manager->OpenShop();
  manager->OpenInfo();
  manager->OpenGame();
  // Leaving for play first leaves the screen pending, so a frame must pass before the unchanged
  // current screen proves that OpenGame was refused.
  world->Step();
  EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Registration"}));
  EXPECT_EQ(Playing("menu/click"), 0);
  EXPECT_EQ(world->world().CurrentScreen(), "Menu");
  // The first frame saved the unregistered profile (its all-zero identifier included).
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.Guid"), Guid().ToString());
}

TEST_F(MenuManagerTest, ABlankNameIsRefusedAndAPaddedOneKeptAsTyped) {
  OpenMenu();
  auto* input = ObjectTreeExtensions::FindNamedComponentInChildren<engine::InputField>(*world->Find("Panel Registration"),
                                                                                       "Input Player Name");
  ASSERT_NE(input, nullptr);
  input->text("   ");
  manager->RegisterNewPlayer();
  // An identifier is made only by a successful registration, so an empty one shows that the blank
  // name was turned down.
  EXPECT_TRUE(DataContainer::Player::Guid().IsEmpty());
  EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Registration"}));
  // Blanks count only in deciding whether a name is empty. They are not trimmed from an accepted
  // name, so both the player and the store hold the seven characters typed.
  input->text(" Alice ");
  manager->RegisterNewPlayer();
  EXPECT_EQ(DataContainer::Player::Name(), " Alice ");
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.Name"), " Alice ");
}

TEST_F(MenuManagerTest, ANameOfUnicodeBlanksIsRefused) {
  OpenMenu();
  auto* input = ObjectTreeExtensions::FindNamedComponentInChildren<engine::InputField>(*world->Find("Panel Registration"),
                                                                                       "Input Player Name");
  // Every byte of the first two blanks lies above the ASCII range, so a check for plain spaces
  // alone would take this for a real name.
  input->text("\xC2\xA0\xE3\x80\x80 ");  // no-break space, ideographic space, space
  manager->RegisterNewPlayer();
  EXPECT_TRUE(DataContainer::Player::Guid().IsEmpty());
  EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Registration"}));
}

// A name is data: markup in it is drawn as the characters typed, and a very long one is cut.
TEST_F(MenuManagerTest, TheNameIsPlainTextCutForDisplay) {
  GivePlayer("<size=300>A</size>");
  OpenMenu();
  const auto* label = world->FindComponent<engine::Label>("Player Name");
  ASSERT_NE(label, nullptr);
  std::string drawn;
  // Were the markup obeyed, the tags would be gone from the joined runs and some run would have
  // size 300 instead of the label's own.
  for (const engine::TextRun& run : label->Runs()) {
    drawn += run.text;
    EXPECT_EQ(run.fontSize, label->fontSize);
  }
  EXPECT_EQ(drawn, "<size=300>A</size>");

  // The name changes while the menu is already open, so a panel change and a frame come before the
  // label is read again. Of the 61440 characters, the label shows 32.
  GivePlayer(std::string(60 * 1024, 'x'));
  manager->OpenShop();
  world->Step();
  EXPECT_EQ(Label("Player Name"), std::string(32, 'x'));
  EXPECT_EQ(DataContainer::Player::Name().size(), 60u * 1024);  // the name itself is kept whole
}

TEST_F(MenuManagerTest, RegistrationGivesTheDefaultWeaponTheFirstRewardAndTheInformationPanel) {
  // These are set without an identifier, so the menu still treats the player as new. The first
  // reward of 51 is added to the 7 already there, giving 58 in the profile, the store and the
  // context.
  DataContainer::Player::Gold(7);  // gold and level are not reset by registration
  DataContainer::Player::Level(3);
  OpenMenu();
  world->world().Find("Input Player Name")->GetComponent<engine::InputField>()->text("Alice");
  // Pressing the button on the screen, instead of calling RegisterNewPlayer, also covers the
  // button's wiring to the controller.
  engine::ui::PressButton(world->world(), "Button Register");
  EXPECT_FALSE(DataContainer::Player::Guid().IsEmpty());
  EXPECT_EQ(DataContainer::Player::OwnedWeapons(), (std::vector<std::string>{"A001"}));
  EXPECT_EQ(DataContainer::Player::SelectedWeapon(), "A001");
  EXPECT_EQ(DataContainer::Player::Gold(), 7 + 51);
  EXPECT_EQ(DataContainer::Player::Level(), 3);
  // An exact time can be compared because the test clock stands still: 9:30 plus four hours is
  // 13:30.
  EXPECT_EQ(DataContainer::Player::NextRewardTime(), now.AddHours(4));
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.Guid"), DataContainer::Player::Guid().ToString());
  EXPECT_EQ(engine::KeyValueStore::GetInt("DataContainer.Player.Gold"), 58);
  EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Info", "Boss"}));
  EXPECT_EQ(Playing("menu/click"), 1);
  EXPECT_EQ(Playing("menu/reward"), 1);
  EXPECT_TRUE(LogHas("Reward collected"));
  EXPECT_EQ(Context()["Name"].ToText(), "Alice");
  EXPECT_EQ(Context()["Gold"], engine::Value(58));
}

TEST_F(MenuManagerTest, AReturningPlayerSeesTheInformationPanelAndTheValuesAtOnce) {
  GivePlayer("Alice", 120, 6);
  // This must follow GivePlayer, which selects A001. A002 has the asset name "Battle Axe" but the
  // Name "Axe", so the two sources can be told apart.
  DataContainer::Player::SelectedWeapon("A002");
  OpenMenu();
  EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Info", "Boss"}));
  EXPECT_EQ(Playing("menu/click"), 0);
  EXPECT_EQ(Context()["Name"].ToText(), "Alice");
  EXPECT_EQ(Context()["Gold"], engine::Value(120));
  EXPECT_EQ(Context()["Level"], engine::Value(6));
  // The weapon's asset name, not its Name field.
  EXPECT_EQ(Context()["Selected Weapon Name"].ToText(), "Battle Axe");
  EXPECT_EQ(Label("Player Name"), "Alice");
  EXPECT_EQ(Label("Gold Amount"), "120");
  EXPECT_EQ(Label("Level Label"), "Lv. 6");
  EXPECT_EQ(Label("Weapon Name"), "Battle Axe");
}

TEST_F(MenuManagerTest, EachPanelShowsAloneAndTheBossOnlyWithInformation) {
  GivePlayer();
  OpenMenu();
  struct Case {
    const char* open;  // the operation the navigation button calls
    std::vector<std::string> shown;
    MenuType type;
  };
  // The menu starts on the information panel, so OpenInfo comes last to make each row a real
  // change of panel.
  const Case cases[] = {{"OpenShop", {"Panel Shop"}, MenuType::Shop},
                        {"OpenSettings", {"Panel Settings"}, MenuType::Settings},
                        {"OpenReward", {"Panel Reward"}, MenuType::Reward},
                        {"OpenMap", {"Panel Map"}, MenuType::Map},
                        {"OpenWeapon", {"Panel Weapons"}, MenuType::Weapon},
                        {"OpenInfo", {"Panel Info", "Boss"}, MenuType::Info}};
  int clicks = 0;
  for (const Case& c : cases) {
    // Gold differs in every round, 1 to 6, so a value stored by an earlier round cannot pass for
    // this one's save.
    DataContainer::Player::Gold(DataContainer::Player::Gold() + 1);  // every panel change saves the profile
    // The operation is looked up by its name, so a renamed or unregistered one fails here with
    // that name in the message.
    ASSERT_TRUE(engine::Types::Call(*manager, c.open)) << c.open;
    EXPECT_EQ(ShownPanels(), c.shown);
    EXPECT_EQ(manager->OpenPanel(), c.type);
    EXPECT_EQ(engine::KeyValueStore::GetInt("DataContainer.Player.Gold"), DataContainer::Player::Gold());
    // No frame passes between the rounds, so the earlier clicks are still there and the count
    // grows by one each time.
    EXPECT_EQ(Playing("menu/click"), ++clicks);
  }
}

TEST_F(MenuManagerTest, TheBossOfTheChapterStandsSmallWithoutItsHealthBar) {
  // The fixture's chapters have 5 levels each, so level 7 is past the first five and falls in
  // Chapter Two, whose boss is "Boss Two".
  GivePlayer("Alice", 0, 7);  // level 7 is in the second chapter
  OpenMenu();
  engine::Object* boss = world->Find("Boss");
  // Checked before Child(0) is taken; it also shows that only one chapter's figure was placed.
  ASSERT_EQ(boss->ChildCount(), 1u);
  engine::Object* figure = boss->Child(0);
  EXPECT_EQ(figure->name, "Boss Two");
  EXPECT_TRUE(figure->ActiveSelf());
  EXPECT_EQ(figure->localScale, (engine::Vec3{0.45f, 0.45f, 0.45f}));
  EXPECT_EQ(figure->localPosition, (engine::Vec3{0, -0.6f, 0}));
  EXPECT_FALSE(ObjectTreeExtensions::FindComponentInChildWithTag<HealthBar>(*figure, "Health Bar")->GetObject().ActiveSelf());
}

TEST_F(MenuManagerTest, PlayLeavesForTheGameOnceRegistered) {
  GivePlayer();
  OpenMenu();
  engine::ui::PressButton(world->world(), "Button Play");
  // No frame is run after the press, so the game screen is still only pending and is not loaded
  // here.
  EXPECT_EQ(world->world().PendingScreen(), "Game");
}

TEST_F(MenuManagerTest, TheMusicFollowsTheMusicFlag) {
  // The flag is set before the menu opens, because the music takes it up at the start.
  SettingsManager::IsMusicOn = false;
  GivePlayer();
  OpenMenu();
  auto* music = world->FindComponent<engine::AudioSource>("Menu Music");
  // With music off the source still plays, only muted, so turning music on needs no restart.
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(music->Mute());
  EXPECT_FLOAT_EQ(music->Volume(), 0.61f);
  SettingsManager::IsMusicOn = true;
  // PlayMusic applies the changed flag to the source that is already playing.
  manager->PlayMusic();
  EXPECT_FALSE(music->Mute());
}

TEST_F(MenuManagerTest, ConsentIsGrantedForAllNetworksThenTwoByName) {
  GivePlayer();
  OpenMenu();
  const auto& grants = engine::Advertisements::ConsentGrants();
  ASSERT_EQ(grants.size(), 3u);
  // An empty network name stands for all networks, and this grant must come first.
  EXPECT_EQ(grants[0], (engine::ConsentGrant{"", true}));
  EXPECT_TRUE(grants[1].granted && !grants[1].network.empty());
  // The two named grants must differ from each other; which networks they name is left open.
  EXPECT_TRUE(grants[2].granted && !grants[2].network.empty() && grants[2].network != grants[1].network);
}

TEST_F(MenuManagerTest, AMissingOrMalformedParameterFailsTheControllersCreation) {
  struct Case {
    const char* code;
    const char* value;  // null: the row is missing
    const char* expected;
  };
  for (const Case c : {Case{"Frequency", nullptr, "\"Frequency\""}, Case{"Amount", "fifty", "\"fifty\""}}) {
    // Rebuilding the whole table in each round also undoes the previous round's change, so just
    // one row is wrong at a time.
    DataContainer::Parameters::Values.clear();
    // Each row is taken by value, so changing it leaves the built-in list as it was.
    for (auto p : Service::Parameter::BuiltIn()) {
      if (p.GroupCode == "Menu.Reward" && p.Code == c.code) {
        if (!c.value) continue;
        p.Value = c.value;
      }
      DataContainer::Parameters::Values.push_back(p);
    }
    // Without this, a line logged in the first round could still be found in the second.
    engine::Log::Clear();
    GivePlayer();
    // The component is still found after its Awake fails, so OpenMenu's own check passes and the
    // failure shows only in the log.
    OpenMenu();
    // One line must hold both the failing Awake and the cause: the code of a missing row, or the
    // text of a value that is not a number.
    bool named = false;
    for (auto& line : engine::Log::Lines())
      named = named || (line.find("Awake of MenuManager") != std::string::npos && line.find(c.expected) != std::string::npos);
    EXPECT_TRUE(named) << c.code;
  }
}

}  // namespace
