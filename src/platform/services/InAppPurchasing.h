// In-app purchases of the mobile services: start the module, read its catalogue, buy a product by
// name. On desktop the stand-in (StandIn.h) plays the store and decides each purchase; the
// outcome arrives through the two notifications, on the main thread, never inside the call that
// asked for it. A purchase the module refuses (not started, unknown product, another purchase
// still open) fails the same way, at the next frame, with the reason in the log.
// Process-wide; a ProcessState reset clears subscribers, the catalogue and any open purchase.
#pragma once
#include <string>
#include <vector>

#include "core/Signal.h"
#include "services/Product.h"

namespace engine {

class InAppPurchasing {
 public:
  // The products the store sells, in catalogue order (configuration of the game; names must be
  // distinct and not empty).
  static void SetCatalogue(std::vector<Product> products);

  // Starts the module (at once on desktop, unless the stand-in is told purchasing is unavailable).
  static void Init();
  static bool IsInitialized();
  // The catalogue, once started (empty before).
  static const std::vector<Product>& Products();
  // Asks the store to buy a product; the outcome comes through PurchaseCompleted or PurchaseFailed.
  static void Purchase(const std::string& productName);

  static inline Signal<const Product&> PurchaseCompleted;
  static inline Signal<const Product&> PurchaseFailed;
};

}  // namespace engine
