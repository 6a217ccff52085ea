// The gold shop: the package amounts and prices in the context and on the panel, the purchases
// through the stand-in store with their log lines, and the gold of completed ones.
#include <algorithm>
#include <cctype>
#include <string>

#include "MenuFixture.h"
#include "services/InAppPurchasing.h"
#include "services/StandIn.h"
#include "ui/UiTesting.h"

namespace {

class GoldShopTest : public MenuTest {
 protected:
  // The player starts with 10 gold, the base of every balance below. The player has to be there
  // before the menu opens, and the shop panel before its buttons can be pressed.
  void SetUp() override {
    MenuTest::SetUp();
    GivePlayer("Alice", 10);
    OpenMenu();
    manager->OpenShop();
  }
  // Buys through the shop's button and lets the store answer.
  void Buy(const std::string& button, engine::PurchaseOutcome outcome) {
    engine::ui::PressButton(world->world(), button);
    // The button alone must not settle anything: the purchase stays open until the store answers,
    // and the outcome is chosen by the test. A failure here leaves only this helper, not the
    // calling test.
    ASSERT_TRUE(engine::StandIn::PurchasePending());
    engine::StandIn::ResolvePurchase(outcome);
  }
};

TEST_F(GoldShopTest, ThePackagesShowTheirAmountsAndPricesFromTheParameters) {
  struct Case {
    const char* code;
    const char* amount;
    const char* price;
  };
  for (const Case c : {Case{"Small", "51", "0.99"}, Case{"Medium", "101", "1.49"}, Case{"Large", "251", "3.49"},
                       Case{"XLarge", "1001", "9.99"}}) {
    const std::string key = std::string("Shop.") + c.code;
    EXPECT_EQ(Context()[key + ".Amount"], engine::Value(c.amount)) << c.code;  // texts, as the parameters hold them
    EXPECT_EQ(Context()[key + ".Price"], engine::Value(c.price)) << c.code;
    EXPECT_EQ(Label(std::string("Buy ") + c.code + "/Label"), std::string("$ ") + c.price);
  }
  // The label adds the word "gold" to the bare number that the context holds.
  EXPECT_EQ(world->Find("Package Large")->FindChild("Amount")->GetComponent<engine::Label>()->text(), "251 gold");
}

// "Chest" is the reward chest's word alone: no gold package is called one.
TEST_F(GoldShopTest, NoPackageIsCalledAChest) {
  for (auto* label : world->Find("Panel Shop")->GetComponentsInChildren<engine::Label>(true)) {
    std::string text = label->text();
    // Lower-cased so that "Chest" and "CHEST" are found too. The parameter is an unsigned char
    // because tolower is not defined for negative values, which bytes of non-ASCII text can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(text.find("chest"), std::string::npos) << label->GetObject().Path() << ": " << label->text();
  }
}

TEST_F(GoldShopTest, TheStoreIsStartedAndItsCatalogueLogged) {
  EXPECT_TRUE(LogHas("Purchasing is: True"));
  for (const char* p : {"Gold.Small", "Gold.Medium", "Gold.Large", "Gold.XLarge"})
    EXPECT_TRUE(LogHas(std::string("Product name: ") + p)) << p;
}

TEST_F(GoldShopTest, ACompletedPurchaseAddsTheAmountShowsItAndSaves) {
  Buy("Buy Large", engine::PurchaseOutcome::Completed);
  EXPECT_TRUE(LogHas("Large Package Request"));
  EXPECT_TRUE(LogHas("Large gold package was purchased."));
  // 10 + 251 = 261. The same sum is then checked in the context the panel shows and in the store
  // on disk, so a purchase that reaches only one of the three places fails.
  EXPECT_EQ(DataContainer::Player::Gold(), 261);
  EXPECT_EQ(Context()["Gold"], engine::Value(261));
  EXPECT_EQ(engine::KeyValueStore::GetInt("DataContainer.Player.Gold"), 261);
}

TEST_F(GoldShopTest, APurchaseStopsAtTheLargestBalance) {
  // Only 647 below the largest 32-bit value. Adding 1001 would give 2147484001, which does not
  // fit, so the balance must stop at 2147483647 and not wrap to a negative number.
  DataContainer::Player::Gold(2147483000);
  Buy("Buy XLarge", engine::PurchaseOutcome::Completed);
  EXPECT_EQ(DataContainer::Player::Gold(), 2147483647);
  EXPECT_EQ(engine::KeyValueStore::GetInt("DataContainer.Player.Gold"), 2147483647);
}

TEST_F(GoldShopTest, EachPackageLogsItsOwnLinesAndTwoPurchasesAddTwice) {
  struct Case {
    const char* button;
    const char* request;
    const char* completed;
    int32_t amount;
  };
  // A running total kept beside the player's balance: 61, 162, 1163 and 2164 after the four
  // purchases.
  int32_t gold = 10;
  for (const Case c : {Case{"Buy Small", "Small Package Request", "Small gold package was purchased.", 51},
                       Case{"Buy Medium", "Medium Package Request", "Medium gold package was purchased.", 101},
                       Case{"Buy XLarge", "X Large Package Request", "x Large gold package was purchased.", 1001},
                       Case{"Buy XLarge", "X Large Package Request", "x Large gold package was purchased.", 1001}}) {
    Buy(c.button, engine::PurchaseOutcome::Completed);
    gold += c.amount;
    EXPECT_EQ(DataContainer::Player::Gold(), gold) << c.button;
    EXPECT_TRUE(LogHas(c.request));
    EXPECT_TRUE(LogHas(c.completed));
  }
  // LogHas is already satisfied by the first XLarge purchase, so the count is what shows that the
  // second one logged its line as well.
  EXPECT_EQ(LogCount("x Large gold package was purchased."), 2);
}

TEST_F(GoldShopTest, AFailedPurchaseOnlyLogs) {
  Buy("Buy Small", engine::PurchaseOutcome::Failed);
  EXPECT_TRUE(LogHas("The purchase of product Gold.Small has failed."));
  EXPECT_EQ(DataContainer::Player::Gold(), 10);
  // The stored balance is read too, so a failed purchase may not leave its gold behind in the
  // saved game either.
  EXPECT_EQ(engine::KeyValueStore::GetInt("DataContainer.Player.Gold"), 10);
}

TEST_F(GoldShopTest, AProductOfAnotherNameChangesNothing) {
  // Reports the outcome directly, past the button and the store, because no button sells a product
  // of this name.
  engine::InAppPurchasing::PurchaseCompleted(engine::Product{"Gold.Huge", "99.99"});
  EXPECT_EQ(DataContainer::Player::Gold(), 10);
  for (auto& line : engine::Log::Lines()) EXPECT_EQ(line.find("was purchased"), std::string::npos) << line;
}

TEST_F(GoldShopTest, ADisabledControllerHearsNoOutcome) {
  manager->GetObject().SetActive(false);
  engine::InAppPurchasing::PurchaseCompleted(engine::Product{"Gold.Small", "0.99"});
  EXPECT_EQ(DataContainer::Player::Gold(), 10);
  manager->GetObject().SetActive(true);
  engine::InAppPurchasing::PurchaseCompleted(engine::Product{"Gold.Small", "0.99"});
  // 10 + 51 = 61, from the second report alone. A balance of 112 would mean that the outcome
  // missed while inactive was made up for later, or that the controller was listening twice.
  EXPECT_EQ(DataContainer::Player::Gold(), 61);
}

}  // namespace
