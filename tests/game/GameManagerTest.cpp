// GameManager on the real Game screen: the state and its notification, damage, coins, the
// level-up and its timing, the win on the last level, game over, continue and restart, and the
// two mends (an unknown selected weapon, a level past the last one).
#include <gtest/gtest.h>

#include <vector>

#include "GameFixture.h"
#include "core/Log.h"
#include "store/KeyValueStore.h"
#include "ui/UiTesting.h"

namespace {

using engine::KeyValueStore;

// Drives GameManager by calling Process() with a collision type, in place of real contacts, and
// then reads the state, the header, the panels and the saved values. OpenGame() has to come first,
// since game(), enemy() and weapon() look up live objects. What happens inside the call is checked
// without stepping a frame; panels that open later are bracketed between two steps of simulated
// time. Listen() collects state changes in heard, and where it is called decides which changes a
// test sees.
class GameManagerTest : public GameTest {
 protected:
  // Records every notification from now on.
  void Listen() {
    GameManager::GameStateChanged.Subscribe([this](GameState s) { heard.push_back(s); });
  }
  // Stops as soon as the state leaves Play; the cap of 100 keeps an enemy that never dies from
  // hanging the test.
  void HitUntilDead() {
    for (int i = 0; i < 100 && game().State() == GameState::Play; ++i) game().Process(ProcessType::EnemyCollision);
  }
  // An unset or destroyed panel counts as not shown.
  bool Shown(const engine::Ref<engine::Object>& panel) { return panel && panel->ActiveSelf(); }
  std::vector<GameState> heard;
};

TEST_F(GameManagerTest, FirstFrameFillsHeaderBuildsLevelAndPlacesWeaponWithoutNotifying) {
  // Subscribed before the screen opens, so a notification sent while the level is being built
  // would be caught.
  Listen();
  // Set before OpenGame() because the header takes its values during the first frames.
  DataContainer::Player::Gold(42);
  OpenGame(7);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(game().State(), GameState::Play);
  EXPECT_EQ(header()["NickName"].ToText(), "Robin");
  EXPECT_EQ(header()["Coin"].As<int32_t>(), 42);
  EXPECT_EQ(header()["Level"].As<int32_t>(), 7);
  EXPECT_EQ(chapter().EnemyObject()->name, "Soldier 3");
  engine::Object* placed = game().WeaponObject();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->Parent(), &game().GetObject());
  EXPECT_EQ(placed->Position(), (engine::Vec3{0, -10, 0}));
  EXPECT_EQ(game().CurrentWeaponInformation()->Code, "A001");
}

TEST_F(GameManagerTest, WritingStateNotifiesOnlyChangesInSubscriptionOrder) {
  OpenGame();
  std::vector<int> order;
  GameManager::GameStateChanged.Subscribe([&](GameState) { order.push_back(1); });
  GameManager::GameStateChanged.Subscribe([&](GameState) { order.push_back(2); });
  Listen();
  // Writes the state it already has, which must stay silent. Of the three writes that follow, the
  // repeated GameOver is silent too, leaving two changes and the order 1, 2, 1, 2.
  game().State(GameState::Play);
  EXPECT_TRUE(heard.empty());
  game().State(GameState::GameOver);
  game().State(GameState::GameOver);
  game().State(GameState::Play);
  EXPECT_EQ(heard, (std::vector<GameState>{GameState::GameOver, GameState::Play}));
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1, 2}));
}

TEST_F(GameManagerTest, AHitDealsDamagePlusArcaneDamage) {
  OpenGame(0, "A002");  // Hunting Dagger: 12 + 2
  ASSERT_EQ(enemy().Health, 20);
  game().Process(ProcessType::EnemyCollision);
  // 20 - (12 + 2) = 6, still above zero, so the state remains Play.
  EXPECT_EQ(enemy().Health, 6);
  EXPECT_EQ(game().State(), GameState::Play);
}

TEST_F(GameManagerTest, EachCoinIsTwoGoldSavedAndShown) {
  OpenGame();
  game().Process(ProcessType::CoinCollision);
  game().Process(ProcessType::CoinCollision);
  EXPECT_EQ(DataContainer::Player::Gold(), 4);
  EXPECT_EQ(header()["Coin"].As<int32_t>(), 4);
  // Read straight from the store with no frame in between: the balance is saved as each coin is
  // processed.
  EXPECT_EQ(KeyValueStore::GetInt("DataContainer.Player.Gold"), 4);
}

TEST_F(GameManagerTest, CoinsStopAtTheLargestBalance) {
  OpenGame();
  // One below the largest int32_t. A coin's 2 gold would overflow, so the sum has to stop at
  // 2147483647; the second coin then starts from the limit itself.
  DataContainer::Player::Gold(2147483646);
  game().Process(ProcessType::CoinCollision);
  EXPECT_EQ(DataContainer::Player::Gold(), 2147483647);
  game().Process(ProcessType::CoinCollision);
  EXPECT_EQ(DataContainer::Player::Gold(), 2147483647);
  EXPECT_EQ(KeyValueStore::GetInt("DataContainer.Player.Gold"), 2147483647);
}

TEST_F(GameManagerTest, LethalHitLevelsUpAtOnceShowsThePanelLaterAndWaitsForContinue) {
  OpenGame(3);
  Listen();
  HitUntilDead();
  EXPECT_EQ(heard, (std::vector<GameState>{GameState::EnemyDead}));
  // The new level is stored at the kill, while the header keeps showing 3 until the player
  // continues.
  EXPECT_EQ(DataContainer::Player::Level(), 4);
  EXPECT_EQ(KeyValueStore::GetInt("DataContainer.Player.Level"), 4);
  EXPECT_EQ(header()["Level"].As<int32_t>(), 3);
  engine::Object* oldLevel = chapters().ChapterObject();

  // The panel is still closed after 1.4 s and open by 1.55 s, so its delay lies between the two.
  tw->StepSeconds(1.4, kFrame);
  EXPECT_FALSE(Shown(game().PanelLevelUp));
  tw->StepSeconds(0.15, kFrame);
  EXPECT_TRUE(Shown(game().PanelLevelUp));
  EXPECT_EQ(chapters().ChapterObject(), oldLevel);  // nothing moves on until the player continues

  engine::ui::PressButton(world(), "Level Continue Button");
  EXPECT_FALSE(Shown(game().PanelLevelUp));  // its button also closes the panel
  // The button closes the panel at once, but the next level is looked at only after a frame.
  tw->Step(1, kFrame);
  EXPECT_EQ(header()["Level"].As<int32_t>(), 4);
  EXPECT_NE(chapters().ChapterObject(), oldLevel);
  EXPECT_EQ(chapter().EnemyObject()->name, "Soldier 2");
  EXPECT_EQ(enemy().Health, 30);
  EXPECT_FALSE(Shown(game().PanelBoss));
}

TEST_F(GameManagerTest, ContinuingToABossLevelAnnouncesTheBoss) {
  // The kill raises the level from 9 to 10, and level 10 is the boss level that Continue builds.
  OpenGame(9);
  HitUntilDead();
  tw->StepSeconds(1.6, kFrame);
  engine::ui::PressButton(world(), "Level Continue Button");
  tw->Step(1, kFrame);
  EXPECT_TRUE(Shown(game().PanelBoss));
  EXPECT_EQ(chapter().EnemyObject()->name, "Boss");
  tw->StepSeconds(1.3, kFrame);
  EXPECT_FALSE(Shown(game().PanelBoss));  // the announcement closes itself
}

// The last level, and any level above it (the canned debug record's 45), can be won.
TEST_F(GameManagerTest, OnTheLastLevelOrAboveTheFirstHitWinsWithoutLevellingUp) {
  for (int32_t level : {35, 36, 45}) {
    SCOPED_TRACE(level);
    if (level != 35) {  // a fresh game process for each level
      TearDown();
      SetUp();
      // SetUp() does not touch heard, so what the previous level recorded has to be cleared by
      // hand.
      heard.clear();
    }
    OpenGame(level);
    Listen();
    game().Process(ProcessType::EnemyCollision);
    // The enemy has survived the hit, so the win comes from the level number and not from a kill.
    EXPECT_GT(enemy().Health, 0);
    EXPECT_EQ(heard, (std::vector<GameState>{GameState::GameWon}));
    EXPECT_TRUE(Shown(game().PanelWin));
    EXPECT_EQ(DataContainer::Player::Level(), level);
    // The level that OpenGame() sets is not written to the store, so a key here could only come
    // from levelling up.
    EXPECT_FALSE(KeyValueStore::HasKey("DataContainer.Player.Level"));
  }
}

TEST_F(GameManagerTest, ALethalHitOnTheLastLevelIsEnemyDeadThenGameWon) {
  OpenGame(35);
  Listen();
  // Leaves the enemy one hit from death, so a single Process() call must send both notifications,
  // in this order.
  enemy().Health = 1;
  game().Process(ProcessType::EnemyCollision);
  EXPECT_EQ(heard, (std::vector<GameState>{GameState::EnemyDead, GameState::GameWon}));
  EXPECT_EQ(DataContainer::Player::Level(), 35);
  // Well past the 1.55 s by which a normal level-up has opened its panel.
  tw->StepSeconds(2, kFrame);
  EXPECT_FALSE(Shown(game().PanelLevelUp));
}

TEST_F(GameManagerTest, AShieldHitIsGameOverAtOnceAndThePanelFollows) {
  OpenGame();
  game().Process(ProcessType::ShieldCollision);
  EXPECT_EQ(game().State(), GameState::GameOver);
  tw->Step(8, kFrame);  // 0.133 s
  EXPECT_FALSE(Shown(game().PanelGameOver));
  // Ten frames in all, about 0.167 s, so the panel opens between 0.133 s and that.
  tw->Step(2, kFrame);
  EXPECT_TRUE(Shown(game().PanelGameOver));
}

TEST_F(GameManagerTest, ContinueKeepsTheEnemysHealthAndRestartBuildsTheLevelAgain) {
  OpenGame();
  game().Process(ProcessType::EnemyCollision);
  game().Process(ProcessType::ShieldCollision);
  // The address is kept to show that Continue goes on with the same enemy instead of building an
  // equal one.
  EnemyController* hurt = &enemy();
  game().ContinueLevel();
  EXPECT_EQ(game().State(), GameState::Play);
  EXPECT_EQ(&enemy(), hurt);
  // One A001 hit takes 10 of the 20. Restart, below, brings back the full 20 on a new level
  // object.
  EXPECT_EQ(enemy().Health, 10);
  EXPECT_TRUE(weapon().IsLoaded());

  game().Process(ProcessType::ShieldCollision);
  engine::Object* before = chapters().ChapterObject();
  game().RestartLevel();
  EXPECT_EQ(game().State(), GameState::Play);
  EXPECT_NE(chapters().ChapterObject(), before);
  EXPECT_EQ(enemy().Health, 20);
}

TEST_F(GameManagerTest, DestroyWeaponRemovesThePlacedWeaponAtTheEndOfTheFrame) {
  OpenGame();
  // The reference follows the object's life: it still holds right after the call and is empty once
  // the frame has ended.
  engine::Ref<engine::Object> placed(game().WeaponObject());
  game().DestroyWeapon();
  EXPECT_TRUE(placed);
  tw->Step(1, kFrame);
  EXPECT_FALSE(placed);
}

// A selected weapon that names no template, or no selected weapon at all.
class UnknownWeaponTest : public GameManagerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnknownWeaponTest, PlacesTheDefaultWeaponAndLogs) {
  const char* code = GetParam();
  OpenGame(0, code);
  EXPECT_EQ(game().CurrentWeaponInformation()->Code, "A001");
  // The code appears in quotes, as in "Z999", while no selection at all reads (none).
  EXPECT_TRUE(engine::Log::Contains(std::string("Selected weapon ") + (code ? "\"" + std::string(code) + "\"" : "(none)") +
                                    " names no weapon template; placing A001"));
}

// Codes are case-sensitive, so a001 is unknown. With nullptr OpenGame() never writes a selection.
INSTANTIATE_TEST_SUITE_P(Codes, UnknownWeaponTest, ::testing::Values("Z999", "a001", nullptr));

TEST_F(GameManagerTest, ALevelPastTheLastBuildsTheLastLevel) {
  OpenGame(40);
  // Only the third chapter has 15 levels, so this and the boss identify the last level.
  EXPECT_EQ(chapter().LevelCount, 15);
  EXPECT_EQ(chapter().EnemyObject()->name, "Boss");
  EXPECT_TRUE(engine::Log::Contains("Player level 40 is outside the levels 0 to 35; building level 35"));
}

TEST_F(GameManagerTest, ASecondManagerDestroysItsOwnObject) {
  OpenGame();
  GameManager* first = &game();
  engine::Object* level = chapters().ChapterObject();
  auto spawned = tw->Spawn(R"({ "objects": [ { "name": "Second", "components": [ { "type": "GameManager" } ] } ] })");
  engine::Ref<engine::Object> second(spawned.front());
  tw->Step(1, kFrame);
  EXPECT_EQ(GameManager::Instance.Get(), first);
  EXPECT_FALSE(second);
  // The level object is unchanged, so the second manager built nothing before it went.
  EXPECT_EQ(chapters().ChapterObject(), level);
}

}  // namespace
