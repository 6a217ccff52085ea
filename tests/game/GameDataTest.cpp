// The game's data as the screens load it: the boot screen's managers, the nine weapons, the three
// chapters and their shields, the Game screen's panels, and the geometry that makes play fair.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "GameFixture.h"
#include "anim/Animator.h"
#include "audio/AudioSource.h"
#include "binding/BindText.h"
#include "core/Angles.h"
#include "core/Loader.h"
#include "game/AnnouncementPanel.h"
#include "physics/CircleCollider2D.h"
#include "physics/Collider2D.h"
#include "physics/PolygonCollider2D.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {

// Checks the shipped weapons, chapters and screens as data, mostly by reading components straight
// off templates and loaded objects. Tests that go through WeaponManager or ChapterManager need
// SpawnManagers(), OpenGame() or the Boot screen first, since both are reached through their
// Instance. Two tests walk the levels with SetLevel() and measure the shield each one builds. The
// fairness test flies no real weapon: it repeats the flight as arithmetic from the weapon's speed,
// its collider and the clip lengths, so it can try several frame rates quickly.
class GameDataTest : public GameTest {
 protected:
  // Follows the manager's order, so the record at index i belongs to weapon number i + 1. The
  // managers must have been spawned.
  std::vector<const WeaponInformation*> Records() {
    std::vector<const WeaponInformation*> out;
    for (auto& w : WeaponManager::Instance->Weapons) out.push_back(w->GetComponent<WeaponController>()->Information);
    return out;
  }
  // Returns -1 for a clip that is not there, which makes the comparisons in PlayIsFair fail
  // instead of passing with a made-up length.
  static float ClipLength(const engine::Object& o, const std::string& name) {
    for (const auto& clip : o.GetComponent<engine::Animator>()->Controller->clips)
      if (clip.name == name) return clip.length;
    return -1;
  }
  // Takes the first label found and ignores others. With no label the empty text cannot match a
  // button's expected caption.
  std::string LabelUnder(const engine::Object& o) {
    for (auto* label : const_cast<engine::Object&>(o).GetComponentsInChildren<engine::Label>(true))
      return label->text();
    return "";
  }
};

// The play screen's panels and the menu's popups look alike: the same window frame, the same
// ribbon with its title in the same lettering, and buttons of the menu's set.
TEST_F(GameDataTest, ThePlayPanelsWearTheMenuPopupsFrameRibbonAndButtons) {
  OpenGame();
  // A missing object, image or sprite reads as "none", so the lambda can be given the result of a
  // lookup that found nothing.
  auto sprite = [](engine::Object* o) {
    const auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
    return image && image->sprite ? image->sprite->name : std::string("none");
  };
  // The popup is read from its template and never spawned; it is the pattern the panels are
  // compared with.
  engine::Object& popup = *engine::Loader::TemplateRoot("templates/menu/PopupUnlockWeapon");
  engine::Object* popupWindow = popup.FindChild("Window");
  const engine::Label& popupTitle =
      *popupWindow->FindChild("Header")->FindChild("Label")->GetComponent<engine::Label>();
  for (const char* name : {"Panel Game Over", "Panel Level Up", "Panel Win", "Panel Pause"}) {
    SCOPED_TRACE(name);
    engine::Object* window = tw->Find(name)->FindChild("Window");
    EXPECT_EQ(sprite(window), sprite(popupWindow));
    engine::Object* header = window->FindChild("Header");
    // Asserted, not just expected, because the title is looked up through this pointer below.
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(sprite(header), sprite(popupWindow->FindChild("Header")));
    const engine::Label& title = *header->FindChild("Title")->GetComponent<engine::Label>();
    EXPECT_EQ(title.fontSize, popupTitle.fontSize);
    EXPECT_EQ(title.color, popupTitle.color);
    EXPECT_EQ(title.outlineColor, popupTitle.outlineColor);
    // Push buttons from the menu's set; the pause panel's settings rows are the menu's settings rows.
    for (auto* button : window->GetComponentsInChildren<engine::Button>(true)) {
      const std::string look = sprite(&button->GetObject());
      // rfind(prefix, 0) == 0 means "starts with": it tries position 0 only. Names beginning with
      // menu/button_ or menu/knob_ pass, while menu/slot must match in full.
      EXPECT_TRUE(look.rfind("menu/button_", 0) == 0 || look == "menu/slot" || look.rfind("menu/knob_", 0) == 0)
          << button->GetObject().name << ": " << look;
    }
  }
  // The boss announcement is a ribbon of its own, lettered like the titles.
  EXPECT_EQ(sprite(game().PanelBoss.Get()), sprite(popupWindow->FindChild("Header")));
  const engine::Label& boss = *game().PanelBoss->FindChild("Title")->GetComponent<engine::Label>();
  // Only the colours are compared here; unlike the panel titles, the boss title's font size is
  // left free.
  EXPECT_EQ(boss.color, popupTitle.color);
  EXPECT_EQ(boss.outlineColor, popupTitle.outlineColor);
}

TEST_F(GameDataTest, TheBootScreensManagersOutliveTheNextScreen) {
  world().LoadScreenNow("Boot");
  ASSERT_TRUE(WeaponManager::Instance);
  ASSERT_TRUE(ChapterManager::Instance);
  EXPECT_TRUE(WeaponManager::Instance->GetObject().persistent);
  EXPECT_TRUE(ChapterManager::Instance->GetObject().persistent);
  // Holds on to this very manager. Instance alone would also be set if the next screen had made a
  // replacement.
  engine::Ref<WeaponManager> weapons(WeaponManager::Instance.Get());
  world().LoadScreenNow("Game");
  EXPECT_TRUE(weapons);
  EXPECT_TRUE(ChapterManager::Instance);
}

TEST_F(GameDataTest, NineWeaponsFromA001EachWithItsOwnFigures) {
  SpawnManagers();
  const auto records = Records();
  ASSERT_GE(records.size(), 9u);
  std::set<std::string> codes;
  std::set<int32_t> damage, speed, cost, level, arcane;
  bool renamed = false;
  for (size_t i = 0; i < records.size(); ++i) {
    const WeaponInformation& w = *records[i];
    SCOPED_TRACE(w.Code);
    char expected[24];
    // Index 0 gives A001 and index 8 gives A009, so codes must run without a hole in the manager's
    // order. The buffer has room for the longest size_t, 20 digits.
    std::snprintf(expected, sizeof expected, "A%03zu", i + 1);
    EXPECT_EQ(w.Code, expected);
    codes.insert(w.Code);
    damage.insert(w.Damage);
    speed.insert(w.Speed);
    cost.insert(w.Cost);
    level.insert(w.MinVisibleLevel);
    arcane.insert(w.ArcaneDamege);
    EXPECT_NE(w.Artwork, nullptr);
    EXPECT_NE(w.SFxThrow, nullptr);
    EXPECT_TRUE(w.VFxHit);
    EXPECT_GT(w.Damage, 0);
    EXPECT_GE(w.Speed, 1);
    // Becomes true once any record's asset name differs from its Name, so that code mixing up the
    // two has a record to fail on.
    renamed = renamed || engine::Assets::NameOf(&w) != w.Name;
  }
  EXPECT_EQ(codes.size(), records.size());
  // A set as large as the list means no two weapons share that figure. If two of nine weapons had
  // the same damage, the set would hold 8.
  for (const auto* figures : {&damage, &speed, &cost, &level, &arcane}) EXPECT_EQ(figures->size(), records.size());
  EXPECT_TRUE(renamed) << "one record at least is stored under another name than its Name";
  // The first weapon costs nothing and is visible from level 0, so a new player has one to start
  // with.
  EXPECT_EQ(records[0]->Cost, 0);
  EXPECT_EQ(records[0]->MinVisibleLevel, 0);
}

TEST_F(GameDataTest, ThreeChaptersOfTenTenAndFifteenLevelsWithEverythingTheyShow) {
  SpawnManagers();
  // The counts add up to 35, the number of the last level.
  const std::vector<int32_t> counts{10, 10, 15};
  ASSERT_EQ(ChapterManager::Instance->Chapters.size(), counts.size());
  for (size_t i = 0; i < counts.size(); ++i) {
    const Chapter& c = *ChapterManager::Instance->Chapters[i]->GetComponent<Chapter>();
    SCOPED_TRACE(c.GetObject().name);
    EXPECT_EQ(c.LevelCount, counts[i]);
    EXPECT_GE(c.Soldiers.size(), 2u);
    EXPECT_LE(c.Soldiers.size(), 3u);
    EXPECT_GE(c.Shields.size(), 2u);
    EXPECT_LE(c.Shields.size(), 3u);
    EXPECT_EQ(c.Backgrounds.size(), 2u);
    // The boss parts are asserted because the boss is dereferenced just below.
    ASSERT_TRUE(c.Boss && c.BossShield && c.BossBackground);
    for (const auto& enemy : c.Soldiers) EXPECT_NE(enemy->GetComponent<EnemyController>(), nullptr);
    EXPECT_NE(c.Boss->GetComponent<EnemyController>(), nullptr);
    // Both tracks must loop and must not start on their own when created.
    for (const auto* music : {&c.CommonMusic, &c.BossMusic}) {
      const auto* source = (*music)->GetComponent<engine::AudioSource>();
      ASSERT_NE(source, nullptr);
      EXPECT_NE(source->clip, nullptr);
      EXPECT_TRUE(source->loop);
      EXPECT_FALSE(source->playOnAwake);
    }
  }
}

TEST_F(GameDataTest, ShieldsAreValidAndGetHarderFromLevelToLevel) {
  SpawnManagers();
  tw->Step(1, kFrame);
  ChapterManager& manager = *ChapterManager::Instance;
  // Starting values that the first level can hardly fail: the three rising figures begin at 0 and
  // the falling one at 1000. After that each level is compared with the one before it, across
  // chapter borders too.
  int32_t speed = 0, pieces = 0, gaps = 0, changeTime = 1000;
  for (int32_t level = 0; level <= manager.TotalLevel(); ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    manager.SetLevel(level);
    const Shield& s = *manager.CurrentChapter()->ShieldObject()->GetComponent<Shield>();
    EXPECT_GE(s.MinRotatingAngle, s.Speed) << "an angle below Speed draws a 0 s segment";
    // The largest angle is taken as the maximum less one. With Speed 90, a range of 90 to 91
    // passes and a range of 90 to 90 fails.
    EXPECT_GE(s.MaxRotatingAngle - 1, s.Speed);
    EXPECT_LT(s.MinRotatingAngle, s.MaxRotatingAngle);
    EXPECT_FALSE(s.LerpTypes.empty());
    for (LerpType t : s.LerpTypes) EXPECT_TRUE(static_cast<int>(t) >= 0 && static_cast<int>(t) <= 12);
    // Gaps may take up at most half the ring: 12 pieces allow 6 gaps, not 7.
    EXPECT_LE(2 * s.GapCount, static_cast<int32_t>(s.Pieces.size()));
    EXPECT_EQ(s.Coins.size(), s.Pieces.size());
    // Equal values are allowed from one level to the next; only a step back towards easier fails.
    EXPECT_GE(s.Speed, speed);
    EXPECT_GE(static_cast<int32_t>(s.Pieces.size()), pieces);
    EXPECT_GE(s.GapCount, gaps);
    EXPECT_LE(s.GapChangeTime, changeTime);
    speed = s.Speed;
    pieces = static_cast<int32_t>(s.Pieces.size());
    gaps = s.GapCount;
    changeTime = s.GapChangeTime;
    tw->Step(1, kFrame);
  }
}

// A weapon that hits the enemy is back at its start before it can reach the ring's far side, at
// every frame rate, for every weapon and every shield; and every gap is wider than the weapon.
TEST_F(GameDataTest, PlayIsFair) {
  SpawnManagers();
  tw->Step(1, kFrame);
  // The clip lengths are read from A001 alone and used for each weapon in the loops below.
  const engine::Object& knife = *engine::Loader::TemplateRoot("weapons/A001");
  const float hit = ClipLength(knife, "BasicWeaponHit"), load = ClipLength(knife, "BasicWeaponLoad");
  ASSERT_GT(hit, 0);
  EXPECT_GT(load, hit) << "the weapon is loaded again only once it is back at its start";

  for (int32_t level = 0; level <= 35; ++level) {
    ChapterManager::Instance->SetLevel(level);
    const Chapter& chapter = *ChapterManager::Instance->CurrentChapter();
    const engine::Object& ring = *chapter.ShieldObject();
    const auto* body = chapter.EnemyObject()->GetComponentInChildren<engine::CircleCollider2D>();
    const float centre = ring.Position().y;
    // The nearest any fragment's outline comes to the ring's centre, and half a fragment's angle.
    float inner = 1e9f;
    const auto& pieces = ring.GetComponent<Shield>()->Pieces;
    // One fragment's outline stands for them all. The distances below are taken from the outline's
    // own origin, which is treated as the ring's centre.
    const auto& outline = pieces[0]->GetComponent<engine::PolygonCollider2D>()->Points();
    // b trails a and starts at the last point, so the closing edge is measured too. Four points
    // give the edges 3-0, 0-1, 1-2 and 2-3.
    for (size_t a = 0, b = outline.size() - 1; a < outline.size(); b = a++) {
      const engine::Vec2 u = outline[b], e = outline[a] - outline[b];
      // t is where the origin projects onto the edge, clamped to its ends. For u = (-1, 2) and e =
      // (2, 0), t is 2 / 4 = 0.5, the nearest point is (0, 2) and the distance is 2.
      const float t = std::clamp(-(u.x * e.x + u.y * e.y) / (e.x * e.x + e.y * e.y), 0.0f, 1.0f);
      inner = std::min(inner, std::hypot(u.x + e.x * t, u.y + e.y * t));
    }
    // Half the angle of one fragment: 12 pieces give 15 degrees.
    const float step = engine::kPi / static_cast<float>(pieces.size());
    const float farSide = centre + inner;
    const float enemyBottom = body->GetObject().Position().y - body->Radius();
    for (auto& w : WeaponManager::Instance->Weapons) {
      // The box comes from the template, and its top is used as an offset from the weapon's
      // position during the flight.
      const engine::Collider2D::Box box = w->GetComponent<engine::Collider2D>()->Bounds({1, 1});
      const float top = box.max.y;
      // The left side is the chord across one missing fragment at the inner radius. With a radius
      // of 2 and 12 pieces it is 4 * sin(15 degrees), about 1.04, which has to exceed the weapon's
      // width by 0.4.
      EXPECT_GT(2 * inner * std::sin(step), box.max.x - box.min.x + 0.4f)
          << "a gap of level " << level << " is too narrow";
      for (int fps : {30, 60, 144}) {
        const float dt = 1.0f / static_cast<float>(fps);
        // The part of the remaining way covered per frame. Speed 10 at 60 fps gives 1/6, so the
        // first frame moves the weapon from -10 to about -7.17.
        const float share = dt * static_cast<float>(w->GetComponent<WeaponController>()->Information->Speed);
        engine::Vec3 at{0, -10, 0};
        int frames = 0;
        // Each step covers only a share of what is left to y = 7, so an enemy placed too high
        // might never be reached; the cap of 1000 frames ends the loop then.
        while (at.y + top < enemyBottom && frames < 1000) {
          at = engine::Vec3::Lerp(at, {0, 7, 0}, share);
          ++frames;
        }
        // The contact is reported by a physics step at most one step's frames later; the weapon goes
        // on flying in every frame until the hit clip has run in real time from there.
        const int more = static_cast<int>(std::ceil(engine::Time::FixedDeltaTime / dt - 1e-4)) +
                         static_cast<int>(std::ceil(hit / dt - 1e-4));
        // The 1e-4 taken off before rounding up keeps a whole number of frames whole: a 0.1 s clip
        // at 60 fps counts as 6 frames even if the division comes out a hair above 6.
        for (int i = 0; i < more; ++i) at = engine::Vec3::Lerp(at, {0, 7, 0}, share);
        // The weapon's top must stay 0.1 short of the ring's inner edge beyond the enemy.
        EXPECT_LT(at.y + top, farSide - 0.1f) << w->name << " at " << fps << " fps, level " << level;
      }
    }
    tw->Step(1, kFrame);
  }
}

TEST_F(GameDataTest, TheGameScreenHasItsHeaderAndPanels) {
  OpenGame();
  EXPECT_NE(game().PanelHeader->GetComponent<DataBindContext>(), nullptr);
  // Collected in a set, so the order of the views does not matter, but an unexpected text or a
  // missing one fails. The values are those of OpenGame()'s default player.
  std::set<std::string> placeholders;
  for (auto* view : game().PanelHeader->GetComponentsInChildren<BindText>(true))
    placeholders.insert(view->GetComponent<engine::Label>()->text());
  EXPECT_EQ(placeholders, (std::set<std::string>{"Robin", "0", "Level 0"}));
  // ActiveSelf() reads the panel's own flag, so each panel must itself be closed, not merely
  // hidden by a parent.
  for (const auto* panel : {&game().PanelWin, &game().PanelGameOver, &game().PanelLevelUp, &game().PanelBoss})
    EXPECT_FALSE((*panel)->ActiveSelf());
  EXPECT_EQ(LabelUnder(*tw->Find("Continue Button")), "CONTINUE");
  EXPECT_EQ(LabelUnder(*tw->Find("Restart Button")), "RESTART");
  EXPECT_EQ(LabelUnder(*tw->Find("Back To Menu Button")), "BACK TO MENU");
  EXPECT_NE(tw->Find("Level Continue Button")->GetComponent<engine::Button>(), nullptr);
  EXPECT_NE(game().PanelBoss->GetComponent<AnnouncementPanel>(), nullptr);
}

}  // namespace
