// The weapon card grid: the order of the weapons, the pages, the cards' sizes and positions, and
// the owned, selected and locked marks for the player.
#include "menu/WeaponCardLoader.h"

#include "MenuFixture.h"
#include "menu/WeaponCard.h"
#include "ui/HorizontalScrollSnap.h"
#include "ui/RectLayout.h"

namespace {

// Spawns a paging view and a loader from JSON, runs one frame so that the loader fills the pages,
// then inspects the cards through the view. Weapons and player values have to be set before Load,
// because the cards are built from them during it. Load replaces the view pointer, so Cards reads
// the pages of the latest load.
class WeaponCardLoaderTest : public MenuTest {
 protected:
  // A paging view of the given size with a loader of the given grid, and its first frame.
  void Load(int columns, int rows, float width, float height, engine::Vec2 spacing = {0, 0},
            engine::Vec2 padding = {0, 0}) {
    SpawnManagers();
    auto v = [](engine::Vec2 p) { return "[" + std::to_string(p.x) + ", " + std::to_string(p.y) + "]"; };
    // Card and Page are inactive templates that the loader refers to by name. Card is anchored and
    // pivoted at the left middle, so an x of 0 puts its left edge on the page's left edge.
    world->Spawn(R"({ "objects": [
      { "name": "Card", "active": false, "rect": { "anchor": [0, 0.5], "pivot": [0, 0.5] }, "components": [ { "type": "WeaponCard" } ] },
      { "name": "Page", "active": false, "rect": {} },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "View", "rect": { "size": [)" +
                 std::to_string(width) + ", " + std::to_string(height) + R"(] },
          "components": [ { "type": "HorizontalScrollSnap" } ] },
        { "name": "Loader", "components": [ { "type": "WeaponCardLoader", "WeaponCard": { "object": "Card" },
            "WeaponContainer": { "object": "Page" }, "ColumnCount": )" +
                 std::to_string(columns) + R"(, "RowCount": )" + std::to_string(rows) + R"(, "Spacing": )" +
                 v(spacing) + R"(, "Padding": )" + v(padding) +
                 R"(, "SanpScroll": { "object": "Canvas/View" } } ] } ] } ] })");
    view = world->FindComponent<engine::HorizontalScrollSnap>("View");
    world->Step();
  }
  // The cards of a page in child order.
  std::vector<WeaponCard*> Cards(int page) const {
    std::vector<WeaponCard*> out;
    for (auto& child : view->Page(page)->Children()) out.push_back(child->GetComponent<WeaponCard>());
    return out;
  }
  // Numbering starts at 10 so that codes sorted as text keep their numeric order: W10, W11 and so
  // on. This holds up to 90 weapons, after which W100 would sort before W11.
  static std::vector<Weapon> Numbered(int n) {
    std::vector<Weapon> out;
    for (int i = 0; i < n; ++i) {
      const std::string code = "W" + std::to_string(10 + i);
      out.push_back({code, code, code});
    }
    return out;
  }

  engine::HorizontalScrollSnap* view = nullptr;
};

TEST_F(WeaponCardLoaderTest, PagesHoldColumnsTimesRowsCardsTheLastOnePartly) {
  struct Case {
    int weapons, pages, lastPageCards;
  };
  // A page holds 3 * 2 = 6 cards, so 6 weapons fill one page exactly and a seventh starts a second
  // page with one card.
  for (const Case c : {Case{0, 0, 0}, Case{6, 1, 6}, Case{7, 2, 1}, Case{8, 2, 2}}) {
    SetWeapons(Numbered(c.weapons));
    Load(3, 2, 900, 1000);
    ASSERT_EQ(view->PageCount(), c.pages) << c.weapons << " weapons";
    // Without weapons there is no last page, and Cards would be asked for page -1.
    if (c.pages) {
      EXPECT_EQ(Cards(c.pages - 1).size(), static_cast<size_t>(c.lastPageCards)) << c.weapons;
    }
  }
}

TEST_F(WeaponCardLoaderTest, CardsAreSizedFromTheViewAndPlacedRowsTopToBottom) {
  SetWeapons(Numbered(8));
  Load(3, 2, 900, 1000, {30, 10});
  const auto first = Cards(0), second = Cards(1);
  // w = (900 - 30 * 2) / 3 = 280; h = (1000 - 10) / 2 = 495; top = 500 - 247.5 = 252.5.
  for (WeaponCard* card : first) EXPECT_EQ(engine::ui::SizeAsSet(card->GetObject()), (engine::Vec2{280, 495}));
  // Columns are one card width plus the horizontal spacing apart: 280 + 30 = 310.
  const engine::Vec2 expected[] = {{0, 262.5f},  {310, 262.5f},  {620, 262.5f},
                                   {0, -232.5f}, {310, -232.5f}, {620, -232.5f}};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(engine::ui::AnchoredPosition(first[i]->GetObject()), expected[i]) << i;
  ASSERT_EQ(second.size(), 2u);
  // Positions start over on each page, so the seventh and eighth weapons sit where the first two
  // do.
  EXPECT_EQ(engine::ui::AnchoredPosition(second[0]->GetObject()), expected[0]);
  EXPECT_EQ(engine::ui::AnchoredPosition(second[1]->GetObject()), expected[1]);
  // The eighth weapon has index 7, hence the code W17.
  EXPECT_EQ(second[1]->Weapon->Code, "W17");
}

// Padding is added to the size, so negative values shrink the card: 600 / 2 - 20 = 280 wide and
// 400 - 40 = 360 high.
TEST_F(WeaponCardLoaderTest, PaddingIsAddedToEveryCard) {
  SetWeapons(Numbered(1));
  Load(2, 1, 600, 400, {0, 0}, {-20, -40});
  EXPECT_EQ(engine::ui::SizeAsSet(Cards(0)[0]->GetObject()), (engine::Vec2{280, 360}));
}

TEST_F(WeaponCardLoaderTest, WeaponsGoByMinVisibleLevelThenByCode) {
  // The last number is the level. C has 5 and goes last although its code sorts before D; the
  // other three share level 0 and fall back to their codes.
  SetWeapons({{"c", "C", "C", 1, 0, 5}, {"b", "B", "B", 1, 0, 0}, {"a", "A", "A", 1, 0, 0}, {"d", "D", "D", 1, 0, 0}});
  Load(4, 1, 800, 400);
  std::vector<std::string> codes;
  for (WeaponCard* card : Cards(0)) codes.push_back(card->Weapon->Code);
  EXPECT_EQ(codes, (std::vector<std::string>{"A", "B", "D", "C"}));
}

// At level 3, A2 with level 3 is open and A3 with level 4 is locked, so reaching the level is
// enough. A4 with level 9 is owned, selected and locked at once, which shows that the three marks
// are set independently.
TEST_F(WeaponCardLoaderTest, MarksFollowTheProfile) {
  SetWeapons(
      {{"a", "A1", "A", 1, 0, 0}, {"b", "A2", "B", 1, 0, 3}, {"c", "A3", "C", 1, 0, 4}, {"d", "A4", "D", 1, 0, 9}});
  DataContainer::Player::Level(3);
  DataContainer::Player::OwnedWeapons({"A1", "A4"});
  DataContainer::Player::SelectedWeapon("A4");
  Load(4, 1, 800, 400);
  std::string marks;
  for (WeaponCard* card : Cards(0))
    marks +=
        std::string(card->IsOwned ? "o" : "-") + (card->IsSelected ? "s" : "-") + (card->IsLocked ? "l" : "-") + " ";
  EXPECT_EQ(marks, "o-- --- --l osl ");
  // No selected weapon: no card is selected.
  DataContainer::Player::SelectedWeapon(std::nullopt);
  // The grid is loaded again so that its cards are built with the selection cleared.
  Load(4, 1, 800, 400);
  for (WeaponCard* card : Cards(0)) EXPECT_FALSE(card->IsSelected) << card->Weapon->Code;
}

}  // namespace
