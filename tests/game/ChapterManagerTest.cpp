// ChapterManager and Chapter with the game's three chapters of 10, 10 and 15 levels: the level
// arithmetic, which soldier, shield and background each level shows, the music rules, building
// and replacing levels, and the newest manager winning.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "audio/AudioSource.h"
#include "common/SettingsManager.h"

namespace {

class ChapterManagerTest : public GameTest {
 protected:
  // The managers after their first frame, without a play screen.
  void Managers() {
    // Spawning alone is not enough: the manager sums its chapters' levels on its first frame, and
    // the level arithmetic is tested after that.
    SpawnManagers();
    tw->Step(1, kFrame);
  }
  // Looks the source up again on each call, because the sources belong to the chapter copy and
  // SetLevel replaces that copy. A reference kept across SetLevel would still mean the old one.
  engine::AudioSource& music(const char* which) {
    return *chapter().GetObject().FindChild(which)->GetComponent<engine::AudioSource>();
  }
};

// One row of the mapping: the player's level running through all chapters, the chapter's index
// from 0, and the level within that chapter, where 1 is the first of the second and third
// chapters.
struct Arithmetic {
  int32_t level, index, levelOfChapter;
  bool boss;
};

// The parameter comes from WithParamInterface, not TestWithParam, because the fixture already
// derives from the gtest Test class and must not have it as a base twice.
class LevelArithmeticTest : public ChapterManagerTest, public ::testing::WithParamInterface<Arithmetic> {};

TEST_P(LevelArithmeticTest, MapsAPlayerLevelOntoItsChapter) {
  Managers();
  const Arithmetic& a = GetParam();
  EXPECT_EQ(chapters().GetChapterIndex(a.level), a.index);
  EXPECT_EQ(chapters().getLevelOfChapter(a.level), a.levelOfChapter);
  EXPECT_EQ(chapters().IsChapterBoss(a.level), a.boss);
}

// The chapters end at 10, 20 and 35. Level 20 is 20 - 10 = 10 in chapter index 1 and so its boss;
// level 35 is 35 - 20 = 15 in index 2. Levels outside the range, 36 and -1, fall back to index 0
// with the number unchanged and are no boss.
INSTANTIATE_TEST_SUITE_P(TenTenFifteen, LevelArithmeticTest,
                         ::testing::Values(Arithmetic{0, 0, 0, false}, Arithmetic{7, 0, 7, false},
                                           Arithmetic{10, 0, 10, true}, Arithmetic{11, 1, 1, false},
                                           Arithmetic{19, 1, 9, false}, Arithmetic{20, 1, 10, true},
                                           Arithmetic{21, 2, 1, false}, Arithmetic{34, 2, 14, false},
                                           Arithmetic{35, 2, 15, true}, Arithmetic{36, 0, 36, false},
                                           Arithmetic{-1, 0, -1, false}));

TEST_F(ChapterManagerTest, TotalLevelIsSummedOnTheFirstFrame) {
  SpawnManagers();
  // Before the first frame the sum is still 0, so code that runs earlier cannot rely on it.
  // Afterwards it is 10 + 10 + 15.
  EXPECT_EQ(chapters().TotalLevel(), 0);
  tw->Step(1, kFrame);
  EXPECT_EQ(chapters().TotalLevel(), 35);
  // GetChapter takes a player level, not an index: 21 is the first level of the third chapter.
  EXPECT_EQ(chapters().GetChapter(21)->LevelCount, 15);
}

struct Shown {
  int32_t level;
  const char *chapter, *enemy, *shield, *background;
};

class LevelContentTest : public ChapterManagerTest, public ::testing::WithParamInterface<Shown> {};

TEST_P(LevelContentTest, ShowsTheSoldierShieldAndBackgroundOfItsStretch) {
  Managers();
  const Shown& s = GetParam();
  // No frame is stepped after this call, so the checks also require that the level is fully set up
  // when SetLevel returns.
  chapters().SetLevel(s.level);
  EXPECT_EQ(chapters().ChapterObject()->name, s.chapter);
  EXPECT_EQ(chapter().EnemyObject()->name, s.enemy);
  EXPECT_EQ(chapter().ShieldObject()->name, s.shield);
  EXPECT_EQ(chapter().BackgroundObject()->name, s.background);
  // Only the chosen pieces are shown; the enemy and background now sit directly under the copy.
  int enemies = 0, shields = 0;
  for (auto& child : chapters().ChapterObject()->Children()) {
    // Pieces that were not chosen may remain in the copy as inactive children, so they must be
    // left out of the count.
    if (!child->ActiveSelf()) continue;
    if (child->GetComponent<EnemyController>()) ++enemies;
    if (child->GetComponent<Shield>()) ++shields;
  }
  EXPECT_EQ(enemies, 1);
  EXPECT_EQ(shields, 1);
  EXPECT_EQ(chapter().EnemyObject()->Parent(), chapters().ChapterObject());
  // The controller and the object are reached by separate getters, which must agree on the same
  // enemy.
  EXPECT_EQ(&chapter().CurrentEnemy()->GetObject(), chapter().EnemyObject());
}

// Soldier and background change at different points: level 4 already has the second soldier and
// shield but keeps the first background until 5. The boss depends on the chapter's length: level
// 30 is the tenth of 15 in chapter 3, so it still shows a common soldier.
INSTANTIATE_TEST_SUITE_P(Stretches, LevelContentTest,
                         ::testing::Values(Shown{0, "Chapter 1", "Soldier 1", "Shield 1", "Background 1"},
                                           Shown{3, "Chapter 1", "Soldier 1", "Shield 1", "Background 1"},
                                           Shown{4, "Chapter 1", "Soldier 2", "Shield 2", "Background 1"},
                                           Shown{5, "Chapter 1", "Soldier 2", "Shield 2", "Background 2"},
                                           Shown{7, "Chapter 1", "Soldier 3", "Shield 3", "Background 2"},
                                           Shown{10, "Chapter 1", "Boss", "Boss Shield", "Boss Background"},
                                           Shown{11, "Chapter 2", "Soldier 1", "Shield 1", "Background 1"},
                                           Shown{30, "Chapter 3", "Soldier 3", "Shield 3", "Background 2"},
                                           Shown{35, "Chapter 3", "Boss", "Boss Shield", "Boss Background"}));

// Health may stay equal but must not drop, even across chapters. Bosses are skipped without
// touching `previous`, so level 11 is compared with level 9.
TEST_F(ChapterManagerTest, SoldiersGainHealthFromLevelToLevel) {
  Managers();
  int32_t previous = 0;
  for (int32_t level = 0; level <= 35; ++level) {
    chapters().SetLevel(level);
    if (chapters().IsChapterBoss(level)) continue;
    const int32_t health = chapter().CurrentEnemy()->Health;
    EXPECT_GE(health, previous) << "level " << level;
    previous = health;
  }
}

TEST_F(ChapterManagerTest, AFreshCopyShowsNothingUntilSetUp) {
  Managers();
  // Instantiated directly from the template, bypassing SetLevel, to see the state a copy has
  // before any piece is chosen.
  engine::Object* copy = world().Instantiate(*chapters().Chapters[0], nullptr);
  for (auto& child : copy->Children())
    if (child->GetComponent<EnemyController>() || child->GetComponent<Shield>()) {
      EXPECT_FALSE(child->ActiveSelf()) << child->name;
    }
}

TEST_F(ChapterManagerTest, ABossLevelPlaysTheBossMusicAndTheNextLevelTheCommonMusicFromTheStart) {
  Managers();
  chapters().SetLevel(10);
  EXPECT_TRUE(music("Boss Music").IsPlaying());
  EXPECT_FALSE(music("Common Music").IsPlaying());
  // Lets the boss music run for a while, so that a playing time carried over to the next level
  // would differ from 0.
  tw->StepSeconds(0.5, kFrame);
  chapters().SetLevel(11);
  EXPECT_TRUE(music("Common Music").IsPlaying());
  EXPECT_FALSE(music("Boss Music").IsPlaying());
  EXPECT_FLOAT_EQ(music("Common Music").PlayingTime(), 0);
  EXPECT_FLOAT_EQ(music("Common Music").Volume(), SettingsManager::MusicVolume);
}

TEST_F(ChapterManagerTest, WithMusicOffBothSourcesAreMutedButTheRightOnePlays) {
  Managers();
  // Set before SetLevel because the new copy's sources are checked right after it, with no frame
  // in between to pick up a later change.
  SettingsManager::IsMusicOn = false;
  chapters().SetLevel(0);
  EXPECT_TRUE(music("Common Music").Mute());
  EXPECT_TRUE(music("Boss Music").Mute());
  // Music off mutes the sources but does not stop the one that fits the level.
  EXPECT_TRUE(music("Common Music").IsPlaying());
}

TEST_F(ChapterManagerTest, SetLevelReplacesTheLevelAtTheEndOfTheFrame) {
  Managers();
  chapters().SetLevel(0);
  // A Ref turns false once its object is destroyed, which lets the test watch the old copy go; a
  // raw pointer could not show that.
  engine::Ref<engine::Object> first(chapters().ChapterObject());
  chapters().SetLevel(1);
  EXPECT_TRUE(first);  // both copies exist for the rest of the frame
  EXPECT_EQ(chapters().GetObject().ChildCount(), 2u);
  tw->Step(1, kFrame);
  EXPECT_FALSE(first);
  EXPECT_EQ(chapters().GetObject().ChildCount(), 1u);
  chapters().DestroyChapter();
  tw->Step(1, kFrame);
  EXPECT_EQ(chapters().ChapterObject(), nullptr);
}

TEST_F(ChapterManagerTest, TheLevelOutlivesAScreenLoad) {
  OpenGame();
  // The level hangs under the manager's object, so it outlives the load only if that object does.
  engine::Ref<engine::Object> level(chapters().ChapterObject());
  world().LoadScreenNow("Game");
  EXPECT_TRUE(level);
}

TEST_F(ChapterManagerTest, ANewerManagerReplacesTheOlderAndSumsItsOwnChapters) {
  Managers();
  ChapterManager* older = &chapters();
  tw->Spawn(R"({ "objects": [ { "name": "Newer", "components": [ { "type": "ChapterManager", "Chapters": [
      { "template": "templates/chapters/Chapter1" } ] } ] } ] })");
  // The newer manager takes over as soon as it is spawned, before any frame has run.
  EXPECT_NE(ChapterManager::Instance.Get(), older);
  // Taken while the older component still exists, since the raw pointer must not be used after the
  // step below.
  engine::Ref<ChapterManager> olderRef(older);
  EXPECT_EQ(chapters().TotalLevel(), 0);
  tw->Step(1, kFrame);
  EXPECT_FALSE(olderRef);  // the component alone goes; its object stays
  EXPECT_NE(world().Find("Chapter Manager"), nullptr);
  // The newer manager lists a single chapter of 10 levels; 35 or 45 here would mean the older
  // one's chapters were counted.
  EXPECT_EQ(chapters().TotalLevel(), 10);
  EXPECT_TRUE(chapters().GetObject().persistent);
}

}  // namespace
