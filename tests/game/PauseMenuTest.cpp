// Pausing the real Game screen: the pause button, Back and focus loss open the pause panel and
// stop the shield, the weapon and the routines where they are, with the music lowered; Resume goes
// on from there; Restart and Menu leave the pause. The game's state is never touched.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "audio/AudioSource.h"
#include "common/ComfortSettings.h"
#include "common/SettingsManager.h"
#include "game/PauseMenu.h"
#include "menu/ToggleButton.h"
#include "ui/Button.h"
#include "ui/UiTesting.h"

namespace {

// Works the pause panel as a player would, by button presses and input frames, and compares the
// world, the moving parts of the level and the settings before and after. Each test opens the
// screen first, because the helpers look up the panel, the shield and the music in the open level.
// Pausing shows in world().Paused() and in the panel, while the GameManager state is expected to
// stay as it was. The parameterised suite further down reuses these helpers to show that a pause
// is refused over the panels that end a level.
class PauseMenuTest : public GameTest {
 protected:
  engine::Object& panel() { return *tw->Find("Panel Pause"); }
  void Press(const char* button) { engine::ui::PressButton(world(), button); }
  // The frame is handed over before the step, so the screen has already reacted to it when the
  // caller checks.
  void Input(engine::InputFrame in) {
    world().SetInput(in);
    tw->Step(1, kFrame);
  }
  // Records only what is announced after the call, so a test subscribes once the level is already
  // open.
  void Listen() {
    GameManager::GameStateChanged.Subscribe([this](GameState state) { heard.push_back(state); });
  }
  std::vector<GameState> heard;
  float ShieldAngle() { return shield().GetObject().EulerAngles().z; }
  float MusicVolume() {
    engine::Object* music = chapter().CommonMusic.Get();
    return music->GetComponent<engine::AudioSource>()->Volume();
  }
};

TEST_F(PauseMenuTest, ThePauseButtonStopsShieldWeaponAndRoutinesAndResumeGoesOnFromThere) {
  OpenGame(0);
  tw->Step(30, kFrame);
  Throw();  // in flight when the game pauses
  tw->Step(1, kFrame);
  // Without a weapon in flight, the position checks during the pause would hold trivially.
  ASSERT_TRUE(weapon().CanMove());
  Listen();

  Press("Pause Button");
  tw->Step(1, kFrame);
  ASSERT_TRUE(panel().ActiveInHierarchy());
  ASSERT_TRUE(world().Paused());
  const float angle = ShieldAngle();
  // Kept as a copy, so it still holds the values from the moment of the pause when the live
  // segment is read again.
  const Shield::Segment segment = shield().CurrentSegment();
  const double gapChange = shield().NextGapChangeTime();
  const engine::Vec3 flying = weapon().GetObject().Position();
  const double gameTime = engine::Time::GameTime();
  EXPECT_FLOAT_EQ(MusicVolume(), SettingsManager::MusicVolume * Chapter::LoweredMusic);

  tw->Step(600, kFrame);  // ten seconds: more than a gap change, a whole segment
  EXPECT_FLOAT_EQ(ShieldAngle(), angle);
  EXPECT_FLOAT_EQ(shield().CurrentSegment().elapsed, segment.elapsed);
  EXPECT_DOUBLE_EQ(shield().NextGapChangeTime(), gapChange);
  EXPECT_EQ(weapon().GetObject().Position(), flying);
  // An unchanged due time for the gap change means an unchanged wait only if game time stood still
  // as well.
  EXPECT_DOUBLE_EQ(engine::Time::GameTime(), gameTime);
  Throw();
  EXPECT_EQ(weapon().GetObject().Position(), flying) << "a tap on the paused screen is no throw";

  Press("Resume Button");
  tw->Step(1, kFrame);
  EXPECT_FALSE(panel().ActiveInHierarchy());
  EXPECT_FALSE(world().Paused());
  // The lowering is a factor on the player's setting, so resuming must give back exactly that
  // setting.
  EXPECT_FLOAT_EQ(MusicVolume(), SettingsManager::MusicVolume);
  EXPECT_NE(weapon().GetObject().Position(), flying) << "the flight goes on";
  // The step after Resume is the only frame that may count: elapsed grows by one kFrame, not by
  // the ten seconds spent paused.
  EXPECT_NEAR(shield().CurrentSegment().elapsed, segment.elapsed + kFrame, 1e-4) << "the same segment, one frame on";
  EXPECT_DOUBLE_EQ(shield().NextGapChangeTime(), gapChange);
  EXPECT_TRUE(heard.empty()) << "pausing is not a game state";
  EXPECT_EQ(game().State(), GameState::Play);
}

TEST_F(PauseMenuTest, BackTogglesThePauseAndLosingTheFocusPauses) {
  OpenGame(0);
  engine::InputFrame back;
  back.PressKey(engine::Key::Back);
  Input(back);
  EXPECT_TRUE(world().Paused());
  // The same Back frame is sent twice: the first opens the panel, the second closes it.
  Input(back);
  EXPECT_FALSE(world().Paused());
  EXPECT_FALSE(panel().ActiveInHierarchy());

  engine::InputFrame hidden;
  hidden.focusLost = true;
  Input(hidden);
  EXPECT_TRUE(world().Paused());
  // Focus loss works in one direction only. If it toggled like Back, this second loss would resume
  // the game.
  Input(hidden);
  EXPECT_TRUE(world().Paused()) << "losing the focus again keeps it paused";
}

TEST_F(PauseMenuTest, RestartAndMenuLeaveThePause) {
  OpenGame(0);
  game().Process(ProcessType::EnemyCollision);
  // The 14 is added here and taken off again in the check below, so the comparison is with the
  // health left after the hit. With 6 left, full would be 20 and the rebuilt enemy would need more
  // than 6.
  const int32_t full = enemy().Health + 14;  // Knife: the hit just dealt
  Press("Pause Button");
  Press("Restart Button");
  // Checked with no frame in between: the press itself must end the pause.
  EXPECT_FALSE(world().Paused());
  EXPECT_FALSE(panel().ActiveInHierarchy());
  tw->Step(2, kFrame);
  EXPECT_GT(enemy().Health, full - 14) << "the level is built again";

  // Taken after the restart, so it refers to the rebuilt level. The Ref tests false once that
  // object is destroyed, which a raw pointer could not show.
  engine::Ref<engine::Object> level(chapters().ChapterObject());
  Press("Pause Button");
  Press("Menu Button");
  EXPECT_FALSE(world().Paused());
  EXPECT_EQ(world().PendingScreen(), "Menu");
  world().LoadScreen("Game");  // this test has no menu screen: come back to the game instead
  tw->Step(1, kFrame);
  EXPECT_FALSE(level) << "the level went with the pause panel's Menu";
}

TEST_F(PauseMenuTest, RestartIsNotOfferedWhileTheNextLevelIsUnderWay) {
  OpenGame(0);
  // The limit of 100 hits keeps an enemy that never dies from hanging the test; the assertion
  // after the loop then fails instead.
  for (int i = 0; i < 100 && game().State() == GameState::Play; ++i) game().Process(ProcessType::EnemyCollision);
  ASSERT_EQ(game().State(), GameState::EnemyDead);
  Press("Pause Button");
  EXPECT_FALSE(tw->FindComponent<engine::Button>("Restart Button")->IsPressable());
}

TEST_F(PauseMenuTest, ThePanelsSwitchesShowAndChangeTheSettingsWhilePaused) {
  // Set before the screen opens, so the panel has to show a value that was chosen earlier.
  ComfortSettings::IsReducedMotion = true;
  OpenGame(0);
  Press("Pause Button");
  tw->Step(2, kFrame);
  struct Row {
    const char* name;
    bool* flag;
    const char* key;
  };
  // A row's name serves twice, to find the object holding the switch and to press it. The flag is
  // a pointer, so the loop reads the live setting after the press.
  for (const Row row :
       {Row{"Music", &SettingsManager::IsMusicOn, "MusicOn"}, Row{"Sound", &SettingsManager::IsSoundOn, "SoundOn"},
        Row{"Vibration", &ComfortSettings::IsVibrationOn, "VibrationOn"},
        Row{"Reduced Motion", &ComfortSettings::IsReducedMotion, "ReducedMotion"},
        Row{"Larger Text", &ComfortSettings::IsLargeText, "LargeText"}}) {
    auto* toggle = tw->Find(row.name)->GetComponentInChildren<ToggleButton>();
    EXPECT_EQ(toggle->isOn, *row.flag) << row.name << " shows the setting";
    // Copied before the press, because the press changes the value behind the pointer.
    const bool before = *row.flag;
    Press(row.name);
    tw->Step(1, kFrame);
    EXPECT_EQ(*row.flag, !before) << row.name;
    EXPECT_EQ(toggle->isOn, !before) << row.name;
    // The store holds 1 for on and 0 for off, so a setting that was on must now read 0.
    EXPECT_EQ(engine::KeyValueStore::GetInt(row.key), before ? 0 : 1) << row.name;
  }
  // Relies on the music having been on at the start; the loop flipped it once and did not put it
  // back.
  EXPECT_TRUE(chapter().CommonMusic->GetComponent<engine::AudioSource>()->Mute()) << "music off is heard at once";
  EXPECT_TRUE(world().Paused());
}

// The game-over and level-up panels wait for the player's choice: no pause is offered over them.
struct StoppedPlay {
  const char* name;
  // Brings a game in Play to the point where the panel will open; the test does the waiting.
  void (*reach)(GameManager&);
  // A pointer to member, because the cases are listed before any GameManager exists and the panel
  // can only be looked up in the running test.
  engine::Ref<engine::Object> GameManager::*panel;
};

class PauseOverPanelTest : public PauseMenuTest, public ::testing::WithParamInterface<StoppedPlay> {};

TEST_P(PauseOverPanelTest, NoPausePanelOverTheGameOverOrLevelUpPanel) {
  OpenGame(0);
  GetParam().reach(game());
  // One wait serves both cases; the assertion below confirms that the panel is really up before a
  // pause is tried.
  tw->StepSeconds(1.6, kFrame);
  ASSERT_TRUE((game().*GetParam().panel)->ActiveInHierarchy());
  EXPECT_FALSE(tw->FindComponent<engine::Button>("Pause Button")->IsPressable());

  tw->FindComponent<PauseMenu>("Pause")->Pause();  // as the button would, were it pressable
  engine::InputFrame back;
  back.PressKey(engine::Key::Back);
  Input(back);
  engine::InputFrame hidden;
  hidden.focusLost = true;
  Input(hidden);
  EXPECT_FALSE(world().Paused());
  EXPECT_FALSE(panel().ActiveInHierarchy());
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// StoppedPlay.
INSTANTIATE_TEST_SUITE_P(
    Panels, PauseOverPanelTest,
    ::testing::Values(StoppedPlay{"GameOver", [](GameManager& gm) { gm.Process(ProcessType::ShieldCollision); },
                                  &GameManager::PanelGameOver},
                      StoppedPlay{"LevelUp",
                                  [](GameManager& gm) {
                                    for (int i = 0; i < 100 && gm.State() == GameState::Play; ++i)
                                      gm.Process(ProcessType::EnemyCollision);
                                  },
                                  &GameManager::PanelLevelUp}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseMenuTest, ThePauseButtonIsOfferedAgainOnceTheLevelGoesOn) {
  OpenGame(0);
  game().Process(ProcessType::ShieldCollision);
  // Gives the game-over panel time to open before Restart is pressed.
  tw->StepSeconds(0.3, kFrame);
  Press("Restart Button");
  tw->Step(2, kFrame);
  EXPECT_TRUE(tw->FindComponent<engine::Button>("Pause Button")->IsPressable());
}

}  // namespace
