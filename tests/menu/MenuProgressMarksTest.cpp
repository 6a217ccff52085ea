// Signs of where the player is on the menu: the chest tab's badge while a reward waits, the
// map's marks of cleared levels and of the player's place.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "menu/Map.h"
#include "menu/MapProgress.h"
#include "ui/HorizontalScrollSnap.h"
#include "ui/RectLayout.h"
#include "ui/ScrollRect.h"
#include "ui/UiTesting.h"

namespace {

class MenuProgressMarksTest : public MenuTest {
 protected:
  bool Badge() { return world->Find("Nav Reward")->FindInDescendants("Badge", true)->ActiveSelf(); }
  // The pin on the canvas, or the last map's last mark when there is none (the game won).
  engine::Vec2 PlaceOnTheMap() {
    if (const engine::Object* pin = world->Find("Map You Are Here")) return engine::ui::CanvasRect(*pin).Center();
    engine::Object* last = world->Find("MapSnow");
    const engine::UiRect r = engine::ui::CanvasRect(*last);
    const engine::Vec2 at = last->GetComponent<Map>()->Nodes.back();
    return {r.x + at.x * r.width, r.y + at.y * r.height};
  }
  // Per map picture, in order: "<cleared marks>+<pin>" ("2+1": two ticks and the pin).
  std::vector<std::string> Marks() {
    std::vector<std::string> out;
    for (const char* map : {"MapForest", "MapDesert", "MapSnow"}) {
      int cleared = 0, pins = 0;
      engine::Object* picture = world->Find(map);
      if (!picture) return {std::string("no ") + map};
      for (auto& child : picture->Children()) {
        cleared += child->name == "Map Cleared";
        pins += child->name == "Map You Are Here";
      }
      out.push_back(std::to_string(cleared) + "+" + std::to_string(pins));
    }
    return out;
  }
};

TEST_F(MenuProgressMarksTest, TheChestTabShowsABadgeOnlyWhileTheRewardIsReady) {
  GivePlayer();
  DataContainer::Player::NextRewardTime(now + TimeSpan::FromMinutes(5));
  OpenMenu(2);
  EXPECT_FALSE(Badge());
  DataContainer::Player::NextRewardTime(now - TimeSpan::FromMinutes(1));
  world->Step();
  EXPECT_TRUE(Badge());
}

TEST_F(MenuProgressMarksTest, TheMapTicksClearedLevelsAndPinsThePlayersPlace) {
  struct Case {
    int32_t level;
    std::vector<std::string> marks;
  };
  // The menu tests' chapters: two of 5 levels each (10 in all), shown by the real map strip.
  const Case cases[] = {
      {0, {"0+1", "0+0", "0+0"}},   // a new player: the pin on the first mark
      {3, {"5+1", "0+0", "0+0"}},   // 3 of the first chapter's 5: the sixth of its 9 marks
      {5, {"8+1", "0+0", "0+0"}},   // its boss: the last mark
      {7, {"9+0", "3+1", "0+0"}},   // into the second chapter
      {10, {"9+0", "9+0", "9+0"}},  // the game won: every mark cleared, no pin
  };
  for (const Case& c : cases) {
    GivePlayer("Alice", 0, c.level);
    OpenMenu();
    manager->OpenMap();  // the strip is built on its first frame shown
    world->Step(2);
    EXPECT_EQ(Marks(), c.marks) << "level " << c.level;
  }
}

// The map opens where the player is, in whichever chapter's picture that is: the pin (or, once the
// game is won, the last map's last mark) stands inside the visible part of the strip.
TEST_F(MenuProgressMarksTest, TheMapOpensAtThePlayersPlace) {
  for (const int32_t level : {0, 3, 7, 10}) {
    GivePlayer("Alice", 0, level);
    OpenMenu();
    manager->OpenMap();
    world->Step(2);
    const engine::UiRect shown = engine::ui::CanvasRect(*world->Find("Map View"));
    const engine::Vec2 place = PlaceOnTheMap();
    EXPECT_TRUE(shown.Contains(place)) << "level " << level << ": the place at " << place.y << ", the view "
                                       << shown.yMin() << ".." << shown.yMax();
  }
  // Scrolled away to the top, the map opens at the place again the next time it is shown.
  world->FindComponent<engine::ScrollRect>("Map View")->verticalNormalizedPosition(1);
  manager->OpenInfo();
  manager->OpenMap();
  world->Step(1);
  EXPECT_TRUE(engine::ui::CanvasRect(*world->Find("Map View")).Contains(PlaceOnTheMap()));
}

TEST(MapProgressTest, AChaptersLevelsSpreadOverItsMarks) {
  struct Case {
    int32_t level, count, marks, expected;
  };
  const Case cases[] = {{0, 10, 9, 0}, {5, 10, 9, 4}, {10, 10, 9, 8}, {15, 15, 9, 8}, {3, 0, 9, 0}, {3, 10, 1, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(MapProgress::MarkOf(c.level, c.count, c.marks), c.expected) << c.level << "/" << c.count;
}

}  // namespace

namespace {

using PageHintTest = MenuTest;

TEST_F(PageHintTest, TheWeaponsHintChangesOnTheLastPage) {
  std::vector<Weapon> many = DefaultWeapons();
  for (int i = 5; i <= 8; ++i) many.push_back({"Knife", "A00" + std::to_string(i), "Knife " + std::to_string(i)});
  SetWeapons(many);  // eight: two pages of six
  GivePlayer();
  OpenMenu();
  manager->OpenWeapon();
  world->Step(2);
  auto* pages = world->FindComponent<engine::HorizontalScrollSnap>("Weapon Scroll");
  ASSERT_GT(pages->PageCount(), 1);
  const std::string first = engine::ui::FindLabelText(world->world(), "Hint");
  pages->GoToPage(pages->PageCount() - 1, true);
  world->Step();
  const std::string last = engine::ui::FindLabelText(world->world(), "Hint");
  EXPECT_NE(last, first);
  EXPECT_NE(last.find("back"), std::string::npos) << last;
  pages->GoToPage(0, true);
  world->Step();
  EXPECT_EQ(engine::ui::FindLabelText(world->world(), "Hint"), first);
}

}  // namespace
