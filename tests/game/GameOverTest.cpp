// The game-over panel's controls on the real Game screen (continue after a rewarded advert,
// restart, back to the menu), the level-up panel's continue, and the starter.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "backend/ServicesOverlay.h"
#include "core/Log.h"
#include "game/MenuGameOver.h"
#include "game/Starter.h"
#include "services/Advertisements.h"
#include "services/StandIn.h"
#include "ui/UiTesting.h"

namespace {

using engine::StandIn;

// The lost game is reached through game().Process instead of a thrown weapon, so these tests do
// not depend on flight or ring position.
class GameOverTest : public GameTest {
 protected:
  // A hit on the enemy, then a throw that ends on a fragment, and the panel 0.15 s later.
  void LoseAfterOneHit() {
    // The enemy hit has to come first: it leaves the enemy at 10 of its 20 health before the
    // fragment contact ends the game. The tests below use that number to tell a continued level
    // (10) from a rebuilt one (20).
    OpenGame();
    game().Process(ProcessType::EnemyCollision);
    game().Process(ProcessType::ShieldCollision);
    tw->StepSeconds(0.2, kFrame);
    // A failed ASSERT here returns from this helper, not from the test that called it.
    ASSERT_TRUE(panel().ActiveSelf());
  }
  engine::Object& panel() { return *game().PanelGameOver; }
  void Press(const char* button) { engine::ui::PressButton(world(), button); }
};

TEST_F(GameOverTest, ContinueWithoutAnAdvertReadyOnlyLogs) {
  LoseAfterOneHit();
  StandIn::SetAdvertReady(false);
  Press("Continue Button");
  EXPECT_TRUE(engine::Log::Contains("Watch Video"));
  EXPECT_FALSE(StandIn::AdvertPending());
  // The extra frames give a delayed reaction time to show before the panel and the state are
  // checked.
  tw->Step(3, kFrame);
  EXPECT_TRUE(panel().ActiveSelf());
  EXPECT_EQ(game().State(), GameState::GameOver);
}

TEST_F(GameOverTest, AWatchedAdvertContinuesTheLevelWithTheEnemysHealth) {
  LoseAfterOneHit();
  // The outcome is chosen before the press, so the advert ends by itself within the two frames
  // stepped below. Right after the press it is still pending.
  StandIn::SetAutomaticOutcome(engine::StandInOutcome::Complete);
  Press("Continue Button");
  ASSERT_TRUE(StandIn::AdvertPending());
  tw->Step(2, kFrame);
  EXPECT_TRUE(engine::Log::Contains("Rewarded ad has completed. The user should be rewarded now."));
  EXPECT_FALSE(panel().ActiveSelf());
  EXPECT_EQ(game().State(), GameState::Play);
  // 10 is what the single hit left, so the level went on and was not built again.
  EXPECT_EQ(enemy().Health, 10);
  EXPECT_TRUE(weapon().IsLoaded());
}

TEST_F(GameOverTest, ASkippedAdvertLeavesTheGameOver) {
  LoseAfterOneHit();
  StandIn::SetAutomaticOutcome(engine::StandInOutcome::Skip);
  Press("Continue Button");
  tw->Step(2, kFrame);
  EXPECT_TRUE(engine::Log::Contains("Rewarded ad was skipped. The user should NOT be rewarded."));
  EXPECT_TRUE(panel().ActiveSelf());
  EXPECT_EQ(game().State(), GameState::GameOver);
}

// The window loses the focus while the stand-in's advert is up: the advert goes on under its own
// clock, its Skip still answers, and no pause panel opens under it.
struct AdvertEnd {
  const char* name;
  bool skip;  // press Skip; otherwise watch it to the end
};

class AdvertFocusTest : public GameOverTest, public ::testing::WithParamInterface<AdvertEnd> {};

TEST_P(AdvertFocusTest, TheAdvertClosesAfterAFocusLoss) {
  engine::ServicesOverlay& overlay = engine::ServicesOverlay::Install(world());
  LoseAfterOneHit();
  StandIn::SetAutomaticOutcome(engine::StandInOutcome::Overlay);
  StandIn::SetAdvertLength(2);
  Press("Continue Button");
  tw->Step(1, kFrame);
  ASSERT_TRUE(overlay.AdvertShown());

  engine::InputFrame hidden;
  hidden.focusLost = true;
  world().SetInput(hidden);
  tw->Step(1, kFrame);
  EXPECT_FALSE(world().Paused());
  EXPECT_FALSE(tw->Find("Panel Pause")->ActiveInHierarchy());

  if (GetParam().skip) {
    Press("Button Skip");
    tw->Step(1, kFrame);
    EXPECT_FALSE(overlay.AdvertShown());
    EXPECT_TRUE(panel().ActiveSelf());
    EXPECT_EQ(game().State(), GameState::GameOver);
  } else {
    for (int i = 0; i < 300 && overlay.AdvertShown(); ++i) tw->Step(1, kFrame);
    EXPECT_FALSE(overlay.AdvertShown());
    EXPECT_FALSE(panel().ActiveSelf());
    EXPECT_EQ(game().State(), GameState::Play);
  }
}

INSTANTIATE_TEST_SUITE_P(SkippedOrWatched, AdvertFocusTest,
                         ::testing::Values(AdvertEnd{"Skipped", true}, AdvertEnd{"Watched", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Were the game paused all the same (by code of its own), the advert still counts down and closes.
TEST_F(GameOverTest, APausedGameDoesNotHoldTheAdvert) {
  engine::ServicesOverlay& overlay = engine::ServicesOverlay::Install(world());
  LoseAfterOneHit();
  StandIn::SetAutomaticOutcome(engine::StandInOutcome::Overlay);
  StandIn::SetAdvertLength(1);
  Press("Continue Button");
  tw->Step(1, kFrame);
  ASSERT_TRUE(overlay.AdvertShown());
  world().SetPaused(true);
  for (int i = 0; i < 300 && overlay.AdvertShown(); ++i) tw->Step(1, kFrame);
  EXPECT_FALSE(overlay.AdvertShown());
  EXPECT_FALSE(StandIn::AdvertPending());
  world().SetPaused(false);
}

TEST_F(GameOverTest, AnAdvertEndingWhileThePanelIsHiddenIsNotTheGamesConcern) {
  OpenGame();
  // The completion is reported directly, with no lost game before it. The absent log line shows
  // that the handler ignored it while the panel was hidden.
  engine::Advertisements::OnRewardedAdCompleted("StandIn", "rewardedVideo");
  EXPECT_FALSE(engine::Log::Contains("Rewarded ad has completed. The user should be rewarded now."));
}

TEST_F(GameOverTest, RestartBuildsTheLevelAgainWithFullHealth) {
  LoseAfterOneHit();
  Press("Restart Button");
  EXPECT_TRUE(engine::Log::Contains("Restart"));
  EXPECT_FALSE(panel().ActiveSelf());
  EXPECT_EQ(game().State(), GameState::Play);
  tw->Step(1, kFrame);
  EXPECT_EQ(enemy().Health, 20);
  EXPECT_TRUE(weapon().IsLoaded());
}

TEST_F(GameOverTest, BackToMenuLeavesNoLevelBehind) {
  LoseAfterOneHit();
  engine::Ref<engine::Object> level(chapters().ChapterObject());
  engine::Ref<engine::Object> placed(game().WeaponObject());
  const int32_t gold = DataContainer::Player::Gold();
  Press("Back To Menu Button");
  EXPECT_TRUE(engine::Log::Contains("Back To Menu"));
  EXPECT_EQ(world().PendingScreen(), "Menu");
  EXPECT_FALSE(panel().ActiveSelf());
  EXPECT_TRUE(level);          // still there until the end of the frame
  world().LoadScreen("Game");  // this test has no menu screen: come back to the game instead
  tw->Step(1, kFrame);
  EXPECT_FALSE(level);
  EXPECT_FALSE(placed);
  EXPECT_EQ(chapters().GetObject().ChildCount(), 0u);
  EXPECT_EQ(DataContainer::Player::Gold(), gold);
}

TEST_F(GameOverTest, LevelContinueWritesPlayAndChangesNothingInPlay) {
  OpenGame();
  // The same pointer after the press shows that the level object was kept.
  engine::Object* level = chapters().ChapterObject();
  game().PanelLevelUp->SetActive(true);
  Press("Level Continue Button");
  tw->Step(2, kFrame);
  EXPECT_EQ(game().State(), GameState::Play);
  EXPECT_EQ(chapters().ChapterObject(), level);
}

TEST_F(GameOverTest, TheStarterOpensThePlayScreen) {
  auto spawned = tw->Spawn(R"({ "objects": [ { "name": "Start", "components": [ { "type": "Starter" } ] } ] })");
  // StartGame leaves the screen pending, and no frame is stepped, so the Game screen itself is not
  // opened here.
  spawned.front()->GetComponent<Starter>()->StartGame();
  EXPECT_EQ(world().PendingScreen(), "Game");
}

}  // namespace
