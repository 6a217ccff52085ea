// In-app purchases (see InAppPurchasing.h).
#include "services/InAppPurchasing.h"

#include <stddef.h>
#include <memory>
#include <stdexcept>
#include <utility>

#include "core/ProcessState.h"
#include "services/StandIn.h"

namespace engine {
namespace {

struct State {
  std::vector<Product> catalogue;
  bool initialized = false;
};
State& state() {
  static State s;
  return s;
}
const std::vector<Product> kNone;
const bool registered = ProcessState::Register([] {
  state() = State{};
  InAppPurchasing::PurchaseCompleted.Clear();
  InAppPurchasing::PurchaseFailed.Clear();
});

}  // namespace

void InAppPurchasing::SetCatalogue(std::vector<Product> products) {
  // The whole list is checked before the move, so a rejected catalogue leaves the previous one in
  // place.
  for (size_t i = 0; i < products.size(); ++i) {
    if (products[i].name.empty())
      throw std::invalid_argument("catalogue product " + std::to_string(i) + " has no name");
    for (size_t j = 0; j < i; ++j)
      if (products[j].name == products[i].name)
        throw std::invalid_argument("the catalogue holds the product '" + products[i].name + "' twice");
  }
  state().catalogue = std::move(products);
}

void InAppPurchasing::Init() {
  // A start that fails leaves the flag false, so Init can be tried again; once started, later
  // calls change nothing.
  if (!state().initialized) state().initialized = StandIn::PurchasingAvailable();
}

bool InAppPurchasing::IsInitialized() { return state().initialized; }

const std::vector<Product>& InAppPurchasing::Products() { return state().initialized ? state().catalogue : kNone; }

void InAppPurchasing::Purchase(const std::string& productName) {
  if (!state().initialized) return StandIn::RefusePurchase({productName, ""}, "purchasing is not started");
  for (const Product& p : state().catalogue) {
    if (p.name != productName) continue;
    // Tested only after the name matched, so an unknown name is refused as unknown even while a
    // purchase is open.
    if (StandIn::PurchasePending()) return StandIn::RefusePurchase(p, "another purchase is still open");
    return StandIn::RequestPurchase(p);
  }
  StandIn::RefusePurchase({productName, ""}, "no product of that name in the catalogue");
}

}  // namespace engine
