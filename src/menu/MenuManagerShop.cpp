// The gold shop of the menu controller: the package amounts and prices in the menu context, the
// purchases through the in-app purchase module, and the gold of completed ones (see MenuManager.h).
#include <stddef.h>
#include <stdint.h>
#include <memory>
#include <string>
#include <vector>

#include "binding/DataBindContext.h"
#include "common/Constants.h"
#include "common/Math.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "core/Signal.h"
#include "data/Parameter.h"
#include "data/Parameters.h"
#include "data/Player.h"
#include "menu/MenuManager.h"
#include "services/InAppPurchasing.h"
#include "services/Product.h"

namespace {
// The four packages: product name, parameter code, log lines.
struct Package {
  // Compared as text with the name of a completed purchase, so it must equal the name GoldProducts
  // gives the same package.
  const char* product;
  // Serves twice in refreshShopContext: as the second key of the parameter look-up and as the
  // middle part of the context key.
  const char* code;
  const char* request;
  const char* completed;
};
// The order matters: the Buy methods pick entries 0 to 3 by index, and purchaseCompletedHandler
// pairs the same indexes with its list of amounts.
constexpr Package kPackages[] = {
    {"Gold.Small", "Small", "Small Package Request", "Small gold package was purchased."},
    {"Gold.Medium", "Medium", "Medium Package Request", "Medium gold package was purchased."},
    {"Gold.Large", "Large", "Large Package Request", "Large gold package was purchased."},
    {"Gold.XLarge", "XLarge", "X Large Package Request", "x Large gold package was purchased."},
};
}  // namespace

std::vector<engine::Product> MenuManager::GoldProducts() {
  return {{"Gold.Small", "0.99"}, {"Gold.Medium", "1.49"}, {"Gold.Large", "3.49"}, {"Gold.XLarge", "9.99"}};
}

// Fills two context entries for each package from one parameter: for the code "Small" its Value
// goes to "Shop.Small.Amount" and its Detail1 to "Shop.Small.Price".
void MenuManager::refreshShopContext() {
  for (const Package& p : kPackages) {
    const DataContainer::Parameter parameter =
        DataContainer::Parameters::Get(Constants::Parameter::Menu::Shop::Sell, p.code);
    const std::string prefix = std::string("Shop.") + p.code;
    _context->Set(prefix + ".Amount", parameter.Value);
    _context->Set(prefix + ".Price", parameter.Detail1);
  }
}

void MenuManager::initializeIAP() {
  engine::InAppPurchasing::Init();
  engine::Log::Write(std::string("Purchasing is: ") + (engine::InAppPurchasing::IsInitialized() ? "True" : "False"));
  for (const engine::Product& product : engine::InAppPurchasing::Products())
    engine::Log::Write("Product name: " + product.name);
}

// Only asks for the purchase; the gold is added later, when PurchaseCompleted reaches
// purchaseCompletedHandler. While ProfileChangesWait returns true, nothing is logged or requested.
void MenuManager::buy(const char* requestLine, const char* productName) {
  if (ProfileChangesWait(std::string("The purchase of ") + productName)) return;
  engine::Log::Write(requestLine);
  engine::InAppPurchasing::Purchase(productName);
}

void MenuManager::BuySmallGoldPackage() { buy(kPackages[0].request, kPackages[0].product); }
void MenuManager::BuyMediumGoldPackage() { buy(kPackages[1].request, kPackages[1].product); }
void MenuManager::BuyLargeGoldPackage() { buy(kPackages[2].request, kPackages[2].product); }
void MenuManager::BuyXLargeGoldPackage() { buy(kPackages[3].request, kPackages[3].product); }

// Finds the package by name and adds its amount to the player's gold. A product whose name is not
// in kPackages runs through the loop and changes nothing.
void MenuManager::purchaseCompletedHandler(const engine::Product& product) {
  // Same order as kPackages: a completed "Gold.Large" matches at index 2 and so adds
  // _largeGoldAmount.
  const int32_t amounts[] = {_smallGoldAmount, _mediumGoldAmount, _largeGoldAmount, _xLargeGoldAmount};
  for (size_t i = 0; i < 4; ++i) {
    if (product.name != kPackages[i].product) continue;
    engine::Log::Write(kPackages[i].completed);
    DataContainer::Player::Gold(Utils::Math::AddSaturated(DataContainer::Player::Gold(), amounts[i]));
    // The context is refreshed after the gold is stored, so that the menu can show the new total.
    RefreshPlayerContext();
    return;
  }
}

void MenuManager::purchaseFailedHandler(const engine::Product& product) {
  engine::Log::Write("The purchase of product " + product.name + " has failed.");
}

// Subscribes once however often it is called: a second subscription would overwrite the tokens,
// leaving the first one impossible to remove, and a single purchase would add its gold twice.
void MenuManager::OnEnable() {
  if (_subscribed) return;
  // The handlers hold this reference instead of a bare pointer and look it up at each signal, so a
  // signal that arrives after the menu is gone does nothing.
  engine::Ref<MenuManager> self(this);
  _completedToken = engine::InAppPurchasing::PurchaseCompleted.Subscribe([self](const engine::Product& p) {
    if (MenuManager* m = self.Get()) m->purchaseCompletedHandler(p);
  });
  _failedToken = engine::InAppPurchasing::PurchaseFailed.Subscribe([self](const engine::Product& p) {
    if (MenuManager* m = self.Get()) m->purchaseFailedHandler(p);
  });
  _subscribed = true;
}

// Clearing _subscribed lets the next OnEnable subscribe again; without a subscription there are no
// tokens to give back, hence the early return.
void MenuManager::OnDisable() {
  if (!_subscribed) return;
  engine::InAppPurchasing::PurchaseCompleted.Unsubscribe(_completedToken);
  engine::InAppPurchasing::PurchaseFailed.Unsubscribe(_failedToken);
  _subscribed = false;
}
