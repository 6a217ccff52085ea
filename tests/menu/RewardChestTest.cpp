// The reward chest: the countdown text, the chest images and the collect button's rule, collecting,
// the chest opening one routine step after the time has come, and once per interval whatever the
// device's clock and time zone do.
#include <stdlib.h>
#include <time.h>

#include <optional>

#include "MenuFixture.h"
#include "common/LocalClock.h"
#include "data/Parameters.h"
#include "data/PlayerStore.h"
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
  for (const Case c : {Case{TimeSpan::FromSeconds(3 * 3600 + 59 * 60 + 59.7), "03:59:59"},
                       Case{TimeSpan::FromMinutes(61), "01:01:00"}}) {
    OpenWithRewardIn(c.left);
    EXPECT_EQ(Time(), c.shown);
    EXPECT_EQ(Chest(), "closed");
    EXPECT_FALSE(Pressable());
  }
}

TEST_F(RewardChestTest, AnIntervalAboveOneDayShowsTheHoursWithinTheDay) {
  for (auto& p : DataContainer::Parameters::Values)
    if (p.GroupCode == "Menu.Reward" && p.Code == "Frequency") p.Value = "30";
  OpenWithRewardIn(TimeSpan::FromHours(25));
  EXPECT_EQ(Time(), "01:00:00");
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

// The chest with the device's clock and zone moved, in one run or across a new start. The reward
// is collected at `now` (or with the clock `ahead` then), the clock is moved, then time passes.
class RewardChestClockTest : public RewardChestTest {
 protected:
  void SetUp() override {
    if (const char* tz = getenv("TZ")) savedZone = tz;
    setZone(1);
    RewardChestTest::SetUp();
  }
  void TearDown() override {
    RewardChestTest::TearDown();
    if (savedZone)
      setenv("TZ", savedZone->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  // The device in the zone `hours` east of UTC.
  static void setZone(int hours) {
    setenv("TZ", ("UTC" + std::to_string(-hours)).c_str(), 1);  // POSIX counts west as positive
    tzset();
  }
  // Time passes, the device clock with it, in frames of a minute at most.
  void pass(TimeSpan span) {
    while (span.Ticks() > 0) {
      const TimeSpan step = std::min(span, TimeSpan::FromMinutes(1));
      clock = clock + step;
      LocalClock::SetNowForTesting(clock);
      world->Step(1, static_cast<float>(step.TotalSeconds()));
      span = span - step;
    }
    world->Step(1);
  }
  DateTime clock = now;
  std::optional<std::string> savedZone;
};

TEST_F(RewardChestClockTest, TheChestPaysOncePerIntervalWhateverTheClockDoes) {
  const TimeSpan minute = TimeSpan::FromMinutes(1), interval = TimeSpan::FromHours(4);
  const TimeSpan twentyYears = TimeSpan::FromHours(20 * 365.25 * 24);
  struct Case {
    const char* what;
    TimeSpan aheadWhenCollected;  // the device clock's error when the reward was collected
    TimeSpan moved;               // the device clock's move afterwards
    int zone;                     // the device's zone afterwards, hours east of UTC (collected at +1)
    bool newStart;                // the game is started again after the move
    TimeSpan passes;
    bool opens;
  };
  const TimeSpan none;
  for (const Case& c : {
           Case{"no move, within the interval", none, none, 1, false, interval - minute, false},
           Case{"no move, after the interval", none, none, 1, false, interval + minute, true},
           Case{"20 years ahead while playing", none, twentyYears, 1, false, minute, false},
           Case{"5 hours ahead while playing", none, TimeSpan::FromHours(5), 1, false, minute, false},
           Case{"3 hours back while playing", none, -TimeSpan::FromHours(3), 1, false, interval + minute, true},
           Case{"3 hours back, then a new start", none, -TimeSpan::FromHours(3), 1, true, interval + minute, true},
           Case{"collected 20 years ahead, the clock put right, a new start", twentyYears, none, 1, true, minute,
                false},
           Case{"collected 20 years ahead, the clock put right, a new start, one interval later", twentyYears, none, 1,
                true, interval + minute, true},
           Case{"8 zones east while playing", none, TimeSpan::FromHours(8), 9, false, minute, false},
           Case{"8 zones east, then a new start", none, TimeSpan::FromHours(8), 9, true, minute, false},
           Case{"8 zones west, then a new start, one interval later", none, -TimeSpan::FromHours(8), -7, true,
                interval + minute, true},
       }) {
    SCOPED_TRACE(c.what);
    setZone(1);
    process.Restart();
    clock = now + c.aheadWhenCollected;
    BeginProcess(clock);
    OpenWithRewardIn(-minute - c.aheadWhenCollected);
    engine::ui::PressButton(world->world(), "Button Collect");
    ASSERT_EQ(DataContainer::Player::Gold(), 61);

    clock = now + c.moved;
    setZone(c.zone);
    LocalClock::SetNowForTesting(clock);
    if (c.newStart) {
      world.reset();
      process.Restart();
      BeginProcess(clock);
      DataContainer::PlayerStore::Read();
      OpenMenu();
      manager->OpenReward();
    }
    world->Step(1);
    EXPECT_LE(TimeSpan::FromHours(std::stoi(Time().substr(0, 2))), interval) << Time();
    pass(c.passes);
    EXPECT_EQ(Pressable(), c.opens);
    EXPECT_EQ(Chest(), c.opens ? "opened" : "closed");
    if (c.opens) {
      engine::ui::PressButton(world->world(), "Button Collect");
      EXPECT_EQ(DataContainer::Player::Gold(), 61 + 51);
    }
  }
}

}  // namespace
