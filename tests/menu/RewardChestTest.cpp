// The reward chest: the countdown text, the chest images and the collect button's rule, collecting,
// and the chest opening one routine step after the time has come.
#include "MenuFixture.h"
#include "common/LocalClock.h"
#include "ui/Button.h"
#include "ui/UiTesting.h"

namespace {

class RewardChestTest : public MenuTest {
 protected:
  void OpenWithRewardIn(TimeSpan left) {
    GivePlayer("Alice", 10);
    DataContainer::Player::NextRewardTime(now + left);
    OpenMenu();
    manager->OpenReward();
  }
  std::string Time() const { return Context()["RewardTime"].ToText(); }
  bool Pressable() const { return world->FindComponent<engine::Button>("Button Collect")->interactable; }
  // "opened", "closed" or both or neither: the chest images shown.
  std::string Chest() const {
    return std::string(Shown("Image Opened Chest") ? "opened" : "") + (Shown("Image Closed Chest") ? "closed" : "");
  }
};

TEST_F(RewardChestTest, ARewardDueSinceAMinuteIsAvailableFromTheFirstFrame) {
  OpenWithRewardIn(-TimeSpan::FromMinutes(1));
  EXPECT_EQ(Time(), "00:00:00");
  EXPECT_EQ(Chest(), "opened");
  EXPECT_TRUE(Pressable());
  EXPECT_EQ(Label("Reward Time"), "00:00:00");
}

TEST_F(RewardChestTest, TheCountdownShowsHoursWithinTheDayMinutesAndWholeSeconds) {
  struct Case {
    TimeSpan left;
    const char* shown;
  };
  for (const Case c :
       {Case{TimeSpan::FromHours(25), "01:00:00"}, Case{TimeSpan::FromSeconds(3 * 3600 + 59 * 60 + 59.7), "03:59:59"},
        Case{TimeSpan::FromMinutes(61), "01:01:00"}}) {
    OpenWithRewardIn(c.left);
    EXPECT_EQ(Time(), c.shown);
    EXPECT_EQ(Chest(), "closed");
    EXPECT_FALSE(Pressable());
  }
}

TEST_F(RewardChestTest, CollectingPaysTheRewardAndStartsTheNextCountdown) {
  OpenWithRewardIn(-TimeSpan::FromMinutes(1));
  engine::ui::PressButton(world->world(), "Button Collect");
  EXPECT_EQ(DataContainer::Player::Gold(), 61);
  EXPECT_EQ(engine::KeyValueStore::GetInt("DataContainer.Player.Gold"), 61);
  EXPECT_EQ(Time(), "04:00:00");  // the clock has not moved since the new reward time was set
  EXPECT_EQ(Chest(), "closed");
  EXPECT_FALSE(Pressable());
  EXPECT_EQ(Playing("menu/reward"), 1);
  EXPECT_TRUE(LogHas("Reward collected"));
  // A second press is impossible while the countdown runs.
  EXPECT_THROW(engine::ui::PressButton(world->world(), "Button Collect"), std::runtime_error);
  LocalClock::SetNowForTesting(now + TimeSpan::FromSeconds(1));
  world->StepSeconds(1.05);
  EXPECT_EQ(Time(), "03:59:59");
}

TEST_F(RewardChestTest, TheRewardStopsAtTheLargestBalance) {
  OpenWithRewardIn(-TimeSpan::FromMinutes(1));
  DataContainer::Player::Gold(2147483640);
  engine::ui::PressButton(world->world(), "Button Collect");
  EXPECT_EQ(DataContainer::Player::Gold(), 2147483647);
}

TEST_F(RewardChestTest, TheButtonWaitsForTheLastFractionOfASecond) {
  OpenWithRewardIn(TimeSpan::FromSeconds(0.4));
  EXPECT_EQ(Time(), "00:00:00");
  EXPECT_EQ(Chest(), "closed");
  EXPECT_FALSE(Pressable());
  LocalClock::SetNowForTesting(now + TimeSpan::FromSeconds(0.5));
  world->StepSeconds(0.5);  // the routine waits a whole second between its steps
  EXPECT_EQ(Chest(), "closed");
  world->StepSeconds(0.55);
  EXPECT_EQ(Chest(), "opened");
  EXPECT_TRUE(Pressable());
}

TEST_F(RewardChestTest, AnAvailableChestStaysAvailableWhenTheClockGoesBack) {
  OpenWithRewardIn(-TimeSpan::FromMinutes(1));
  LocalClock::SetNowForTesting(now - TimeSpan::FromHours(2));
  world->StepSeconds(2);
  EXPECT_EQ(Chest(), "opened");
  EXPECT_TRUE(Pressable());
  EXPECT_EQ(Time(), "00:00:00");
}

}  // namespace
