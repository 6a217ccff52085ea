// The weapon card in the real menu: its texts, its colours by owned, selected and locked, what a
// press does, and buying through the confirmation popup with exactly enough and one gold short.
#include "menu/WeaponCard.h"

#include "MenuFixture.h"
#include "anim/Animator.h"
#include "data/PlayerStatus.h"
#include "menu/ObjectTreeExtensions.h"
#include "menu/PopupUnlockWeapon.h"
#include "ui/Button.h"
#include "ui/HorizontalScrollSnap.h"
#include "ui/Image.h"
#include "ui/RichText.h"
#include "ui/UiTesting.h"

namespace {

// Drives the weapon panel as a player would and compares what the cards show with what the profile
// and the key-value store hold. A test first opens the panel with OpenWeapons, which gives the
// player gold and a level before the menu is built, then finds cards by weapon code and presses
// their back buttons. Card state and profile are separate: a card carries its own IsOwned and
// IsSelected, while DataContainer::Player holds the owned list, the selection and the gold. Popup
// results are read after a further world step.
constexpr engine::Color kWhite{1, 1, 1, 1};
constexpr engine::Color kBlack{0, 0, 0, 1};
constexpr engine::Color kDim{80 / 255.0f, 80 / 255.0f, 80 / 255.0f, 1};
constexpr engine::Color kOwnedBack{1, 230 / 255.0f, 135 / 255.0f, 1};
constexpr engine::Color kSelectedBack{40 / 255.0f, 200 / 255.0f, 40 / 255.0f, 1};

// Card and Press look through the pages of the open weapon panel, so OpenWeapons has to come
// before them in a test.
class WeaponCardTest : public MenuTest {
 protected:
  // The weapon panel opened for a player with some gold, its cards built and started.
  void OpenWeapons(int32_t gold = 0, int32_t level = 0) {
    // The player comes first, so that the gold and level are already there when the menu and its
    // cards are built.
    GivePlayer("Alice", gold, level);
    OpenMenu();
    manager->OpenWeapon();
    world->Step(2);
  }
  WeaponCard& Card(const std::string& code) const {
    auto* view = world->FindComponent<engine::HorizontalScrollSnap>("Weapon Scroll");
    for (int p = 0; p < view->PageCount(); ++p)
      for (WeaponCard* card : view->Page(p)->GetComponentsInChildren<WeaponCard>(true))
        if (card->Weapon->Code == code) return *card;
    // An unknown code ends the test with the code in the message, and callers can use the
    // reference without a check.
    throw std::runtime_error("no card for " + code);
  }
  static engine::Image& Named(WeaponCard& card, const char* name) {
    return *ObjectTreeExtensions::FindNamedComponentInChildren<engine::Image>(card.GetObject(), name);
  }
  static std::string Text(WeaponCard& card, const char* name) {
    return ObjectTreeExtensions::FindNamedComponentInChildren<engine::RichText>(card.GetObject(), name)->text();
  }
  // Returns nothing because ASSERT_TRUE needs a void function. When that assertion fails it leaves
  // only this helper, and the calling test runs on.
  void Press(const std::string& code) {
    auto* back =
        ObjectTreeExtensions::FindNamedComponentInChildren<engine::Button>(Card(code).GetObject(), "Back Button");
    ASSERT_TRUE(back->Press());
  }
  // Both popups are looked up afresh by object name at each call, so nullptr stands for a popup
  // that is not open.
  engine::Object* UnlockPopup() const { return world->Find("Popup Unlock Weapon"); }
  engine::Object* GoldPopup() const { return world->Find("Popup Not Enough Gold"); }
};

TEST_F(WeaponCardTest, ACardShowsItsWeaponsTexts) {
  OpenWeapons();
  WeaponCard& axe = Card("A002");
  EXPECT_EQ(Text(axe, "Title"), "Axe");
  EXPECT_EQ(Text(axe, "Damage"), "Damage: 12");
  EXPECT_EQ(Text(axe, "Arcane Damage"), "Fire Damage: 5");
  EXPECT_EQ(Text(axe, "Cost Text"), "300");
  // The trailing space is part of the expected text.
  EXPECT_EQ(Text(Card("A001"), "Arcane Damage"), "No extra damage ");
  EXPECT_EQ(Text(Card("A004"), "Arcane Damage"), "Frost Damage: 6");
}

TEST_F(WeaponCardTest, ColoursFollowOwnedSelectedAndLocked) {
  OpenWeapons(0, 0);  // A004 needs level 5
  struct Case {
    const char* code;
    engine::Color back, tint, weapon;
    bool costShown, lockShown;
  };
  // One card for each look: A001 is selected, A002 is open for sale but not owned, and A004 is
  // locked, which swaps the cost for the lock. An unowned weapon's picture is black while the rest
  // of its card is only dimmed.
  for (const Case c : {Case{"A001", kSelectedBack, kWhite, kWhite, true, false},
                       Case{"A002", kDim, kDim, kBlack, true, false}, Case{"A004", kDim, kDim, kBlack, false, true}}) {
    WeaponCard& card = Card(c.code);
    EXPECT_EQ(Named(card, "Back Button").color, c.back) << c.code;
    EXPECT_EQ(Named(card, "Image Weapon").color, c.weapon) << c.code;
    if (c.costShown) {
      EXPECT_EQ(Named(card, "Coin").color, c.tint) << c.code;  // hidden parts are left alone
    }
    EXPECT_EQ(ObjectTreeExtensions::FindNamedComponentInChildren<engine::RichText>(card.GetObject(), "Title")->color,
              c.tint);
    EXPECT_EQ(card.Cost->GetObject().ActiveSelf(), c.costShown) << c.code;
    EXPECT_EQ(card.Lock->GetObject().ActiveSelf(), c.lockShown) << c.code;
    EXPECT_EQ(Named(card, "Image Lock").color, kWhite) << c.code;  // the lock keeps its own colour
  }
  // Owned but not selected: the light yellow back.
  WeaponCard& axe = Card("A002");
  // Only the card's flag changes here, and the profile still selects A001. UpdateCard repaints
  // from the flag, which gives the owned look without the selected one.
  axe.IsOwned = true;
  axe.UpdateCard();
  EXPECT_EQ(Named(axe, "Back Button").color, kOwnedBack);
}

TEST_F(WeaponCardTest, ALockedCardOnlyReminds) {
  OpenWeapons(5000, 0);
  // The cards are already built, so the profile's list and the card's own flag are both set by
  // hand.
  DataContainer::Player::OwnedWeapons().push_back("A004");
  Card("A004").IsOwned = true;  // locked and owned: still only the reminder
  Press("A004");
  world->Step();
  // The state is read after a world step, which gives the lock's animator a frame to enter it.
  EXPECT_EQ(Card("A004").Lock->GetObject().GetComponent<engine::Animator>()->CurrentState(), "Remind");
  EXPECT_EQ(UnlockPopup(), nullptr);
  EXPECT_EQ(DataContainer::Player::SelectedWeapon(), "A001");
}

TEST_F(WeaponCardTest, PressingAnOwnedCardSelectsItAndSaves) {
  OpenWeapons(0, 2);  // A003 is visible from level 2
  DataContainer::Player::OwnedWeapons().push_back("A003");
  Card("A003").IsOwned = true;
  Press("A003");
  EXPECT_EQ(DataContainer::Player::SelectedWeapon(), "A003");
  // Read straight from the store, so the test fails if the choice changes only in memory.
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.SelectedWeapon"), "A003");
  EXPECT_EQ(Context()["Selected Weapon Name"].ToText(), "Spear");
  EXPECT_EQ(Named(Card("A003"), "Back Button").color, kSelectedBack);
  EXPECT_EQ(Named(Card("A001"), "Back Button").color, kOwnedBack);  // the card selected before loses green
  // Compared by address: the remembered card is the very component on the page, not an equal one.
  EXPECT_EQ(WeaponCard::PressedCard(), &Card("A003"));
}

// While the profile is not loaded a choice would be replaced by the load and a purchase made on
// the start-up profile: a press neither selects nor offers.
TEST_F(WeaponCardTest, WhileTheProfileIsNotLoadedAPressChangesNothing) {
  OpenWeapons(500, 2);
  DataContainer::Player::OwnedWeapons().push_back("A003");
  Card("A003").IsOwned = true;
  // Cleared only after the panel is open. With 500 gold and A003 owned, the first press would
  // otherwise select A003 and the second would offer A002 for 300, so the flag alone accounts for
  // nothing happening.
  Service::PlayerStatus::Loaded(false);
  Press("A003");
  Press("A002");
  world->Step();
  EXPECT_EQ(DataContainer::Player::SelectedWeapon(), "A001");
  EXPECT_EQ(UnlockPopup(), nullptr);
}

TEST_F(WeaponCardTest, PressingACardNotOwnedOffersItAndMarksItBeforeBuying) {
  OpenWeapons(1000);
  Press("A002");
  ASSERT_NE(UnlockPopup(), nullptr);
  // The green mark leaves A001 as soon as the offer opens, although the profile goes on selecting
  // A001 until a purchase goes through.
  EXPECT_EQ(Named(Card("A001"), "Back Button").color, kOwnedBack);
  EXPECT_TRUE(Card("A002").IsSelected);
  world->Step();  // the popup's first frame writes its message
  EXPECT_EQ(UnlockPopup()->GetComponent<PopupUnlockWeapon>()->_message->text(),
            "Do you want to unlock \"Axe\" for 300 gold?");
  engine::ui::PressButton(world->world(), "Button No");
  world->Step();
  EXPECT_EQ(UnlockPopup(), nullptr);
  // Declining leaves the profile as it was: the same selection and the full 1000 gold.
  EXPECT_EQ(DataContainer::Player::SelectedWeapon(), "A001");
  EXPECT_EQ(DataContainer::Player::Gold(), 1000);
}

TEST_F(WeaponCardTest, BuyingWithExactlyEnoughLeavesNothingAndOwnsTheWeapon) {
  // The axe costs 300, so 300 - 300 = 0: the boundary where the price may equal the gold.
  OpenWeapons(300);
  Press("A002");
  world->Step();
  engine::ui::PressButton(world->world(), "Button Yes");
  world->Step();
  EXPECT_EQ(DataContainer::Player::Gold(), 0);
  // The bought weapon goes to the end of the list, and the saved text keeps that order with a
  // semicolon after each code, the last one included.
  EXPECT_EQ(DataContainer::Player::OwnedWeapons(), (std::vector<std::string>{"A001", "A002"}));
  EXPECT_EQ(DataContainer::Player::SelectedWeapon(), "A002");
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.OwnedWeapons"), "A001;A002;");
  EXPECT_EQ(engine::KeyValueStore::GetInt("DataContainer.Player.Gold"), 0);
  WeaponCard& axe = Card("A002");
  EXPECT_TRUE(axe.IsOwned);
  EXPECT_EQ(Named(axe, "Back Button").color, kSelectedBack);
  EXPECT_EQ(Named(axe, "Image Weapon").color, kWhite);
  EXPECT_EQ(UnlockPopup(), nullptr);
  EXPECT_EQ(GoldPopup(), nullptr);
}

TEST_F(WeaponCardTest, OneGoldShortOpensTheWayToTheShop) {
  // One below the price of 300, so Button Yes leads to the other popup and neither the gold nor
  // the owned list changes.
  OpenWeapons(299);
  Press("A002");
  world->Step();
  engine::ui::PressButton(world->world(), "Button Yes");
  world->Step();
  EXPECT_EQ(UnlockPopup(), nullptr);
  ASSERT_NE(GoldPopup(), nullptr);
  EXPECT_EQ(DataContainer::Player::Gold(), 299);
  EXPECT_EQ(DataContainer::Player::OwnedWeapons(), (std::vector<std::string>{"A001"}));
  // Counted just before the press, since earlier presses may have left clicks in the number; only
  // the increase matters.
  const int clicks = Playing("menu/click");
  engine::ui::PressButton(world->world(), "Button Shop");
  world->Step();
  EXPECT_EQ(GoldPopup(), nullptr);
  EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Shop"}));
  EXPECT_GE(Playing("menu/click"), clicks + 1);
}

}  // namespace
