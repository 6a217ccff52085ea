// The day's challenge (made from the day alone) and a daily attempt on the real Game screen: the
// day's levels and weapon instead of the profile's, the next level after an enemy falls, one life,
// and the end after the last level.
#include "game/DailyChallenge.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"

namespace {

// Tests a seeded daily run in two layers. The DailyChallengeTest cases call ForDay() with a date,
// a level total and this weapon list, with no world at all, and look at what it returns. The
// DailyAttemptTest cases start an attempt with DailyRun::Begin() and then open the Game screen,
// which must come in that order for the screen to play the attempt. From there they report
// collisions to GameManager by hand and compare its state, the header and DailyRun's count of
// cleared levels.
const std::vector<std::string> kWeapons{"A001", "A002", "A003", "A004", "A005", "A006", "A007", "A008", "A009"};

TEST(DailyChallengeTest, ADayAlwaysMakesTheSameRunAndOtherDaysOthers) {
  // ForDay() can return nothing, so the result is asserted before it is dereferenced.
  const auto day = DailyChallenge::ForDay("2027-01-02", 36, kWeapons);
  ASSERT_TRUE(day);
  const auto again = DailyChallenge::ForDay("2027-01-02", 36, kWeapons);
  EXPECT_EQ(again->seed, day->seed);
  EXPECT_EQ(again->weapon, day->weapon);
  EXPECT_EQ(again->levels, day->levels);
  std::set<int32_t> seeds;
  std::set<std::vector<int32_t>> runs;
  // The sets drop duplicates, so five entries in each prove that no two of these dates share a
  // seed or a list of levels. 2028-02-29 is a real leap day and must be accepted.
  for (const char* date : {"2027-01-01", "2027-01-02", "2027-01-03", "2028-02-29", "2031-07-15"}) {
    const auto c = DailyChallenge::ForDay(date, 36, kWeapons);
    seeds.insert(c->seed);
    runs.insert(c->levels);
  }
  EXPECT_EQ(seeds.size(), 5u);
  EXPECT_EQ(runs.size(), 5u);
}

TEST(DailyChallengeTest, EachLevelComesFromAStretchFurtherOnThanTheLast) {
  for (int32_t total : {1, 7, 10, 36, 1000}) {
    SCOPED_TRACE(total);
    const auto c = DailyChallenge::ForDay("2027-01-02", total, kWeapons);
    ASSERT_EQ(c->levels.size(), static_cast<size_t>(DailyChallenge::kLevels));
    for (int32_t k = 0; k < DailyChallenge::kLevels; ++k) {
      const int32_t level = c->levels[static_cast<size_t>(k)];
      EXPECT_GE(level, 0);
      EXPECT_LT(level, total);
      // With fewer levels than kLevels some stretches are empty, since both bounds round down to
      // the same number, so only the overall range is checked. With a total of 1 each pick can
      // only be level 0.
      if (total >= DailyChallenge::kLevels) {
        EXPECT_GE(level, k * total / DailyChallenge::kLevels);
        EXPECT_LT(level, (k + 1) * total / DailyChallenge::kLevels);
      }
    }
    EXPECT_NE(std::find(kWeapons.begin(), kWeapons.end(), c->weapon), kWeapons.end());
  }
}

TEST(DailyChallengeTest, NoChallengeWithoutADayLevelsOrWeapons) {
  // Has the shape of a date, but February 2027 ends on the 28th.
  EXPECT_FALSE(DailyChallenge::ForDay("2027-02-30", 36, kWeapons));
  EXPECT_FALSE(DailyChallenge::ForDay("today", 36, kWeapons));
  EXPECT_FALSE(DailyChallenge::ForDay("2027-01-02", 0, kWeapons));
  EXPECT_FALSE(DailyChallenge::ForDay("2027-01-02", 36, {}));
}

class DailyAttemptTest : public GameTest {
 protected:
  // A profile at level 7 with A001 selected, on an attempt at 2027-01-02.
  void OpenAttempt() {
    SpawnManagers();
    tw->Step(1, kFrame);
    // ForDayInGame() is given only the date, so the managers holding the real weapons and chapters
    // are spawned and stepped first.
    day = *DailyChallenge::ForDayInGame("2027-01-02");
    DailyRun::Begin(day);
    OpenGame(7, "A001");
  }
  void BeatTheEnemy() {
    // The cap of 100 hits ends the loop even if the state never leaves Play.
    for (int i = 0; i < 100 && game().State() == GameState::Play; ++i) game().Process(ProcessType::EnemyCollision);
  }
  DailyChallenge day;
};

TEST_F(DailyAttemptTest, PlaysTheDaysLevelsWithTheDaysWeaponAndLeavesTheProfilesLevel) {
  OpenAttempt();
  EXPECT_EQ(game().CurrentWeaponInformation()->Code, day.weapon);
  // The header counts places in the run from 1, not the profile's level 7.
  EXPECT_EQ(header()["Level"].As<int32_t>(), 1);
  // Stops one short of kLevels because the last kill wins instead of leading on. For k = 1, one
  // level is cleared, the header then shows 2 and levels[1] is being played.
  for (int32_t k = 1; k < DailyChallenge::kLevels; ++k) {
    SCOPED_TRACE(k);
    engine::Object* before = chapters().ChapterObject();
    BeatTheEnemy();
    EXPECT_EQ(game().State(), GameState::EnemyDead);
    EXPECT_EQ(DailyRun::Cleared(), k);
    tw->StepSeconds(1.6, kFrame);  // no level-up panel to press: the next level follows
    EXPECT_EQ(game().State(), GameState::Play);
    EXPECT_NE(chapters().ChapterObject(), before);
    EXPECT_EQ(header()["Level"].As<int32_t>(), k + 1);
    EXPECT_EQ(DailyRun::LevelToPlay(), day.levels[static_cast<size_t>(k)]);
  }
  BeatTheEnemy();
  EXPECT_EQ(game().State(), GameState::GameWon);
  EXPECT_EQ(DailyRun::Cleared(), DailyChallenge::kLevels);
  EXPECT_EQ(DataContainer::Player::Level(), 7);
}

TEST_F(DailyAttemptTest, HasOneLifeAndTryingAgainIsANewAttempt) {
  OpenAttempt();
  // One level is cleared first, so that the count of 0 and the header's 1 further down show a real
  // reset.
  BeatTheEnemy();
  tw->StepSeconds(1.6, kFrame);
  game().Process(ProcessType::ShieldCollision);
  // In an ordinary game this call returns to Play; in an attempt the state has to stay GameOver.
  game().ContinueLevel();
  EXPECT_EQ(game().State(), GameState::GameOver);
  // The reference turns false once the old manager is destroyed, which tells a reloaded screen
  // from one reset in place.
  const engine::Ref<GameManager> old(&game());
  game().RestartLevel();
  tw->Step(2, kFrame);
  EXPECT_FALSE(old);  // a new play screen
  EXPECT_EQ(DailyRun::Cleared(), 0);
  EXPECT_EQ(game().State(), GameState::Play);
  EXPECT_EQ(header()["Level"].As<int32_t>(), 1);
}

TEST_F(DailyAttemptTest, TheMenuEndsTheAttempt) {
  OpenAttempt();
  game().ReturnToMenu();
  EXPECT_EQ(DailyRun::Current(), nullptr);
}

}  // namespace
