// The desktop stand-in for the mobile services: it holds the advert or purchase that waits for an
// outcome and raises the notifications the game expects once one is decided.
//
// Two ways decide: an in-game overlay (drawn by the front end) reads Pending() and the advert's
// countdown and calls ResolveAdvert / ResolvePurchase when the player chooses; or, headless, a
// test or script sets an automatic outcome, applied at the first frame after the request by
// Step() (which a system of the running world calls at the end of every frame; an app without a
// world calls it itself every frame). Nothing is delivered before an outcome is decided.
//
// Automatic outcomes: Complete completes adverts and purchases; Skip skips adverts and fails
// purchases (the player cancelled); Fail skips adverts (no reward) and fails purchases.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/World.h"
#include "services/Product.h"

namespace engine {

enum class StandInRequestKind { Advert, Purchase };

struct StandInRequest {
  StandInRequestKind kind = StandInRequestKind::Advert;
  std::string network, placement;  // adverts
  Product product;                 // purchases
  uint64_t frame = 0;              // the frame in which it was made
  double realTime = 0;             // the unscaled clock when it was made
  uint64_t sequence = 0;           // order of the requests
};

enum class AdvertOutcome { Completed, Skipped };
enum class PurchaseOutcome { Completed, Failed };
enum class StandInOutcome { Overlay, Complete, Skip, Fail };  // Overlay: the overlay decides

class StandIn {
 public:
  // What waits for an outcome, oldest first: at most one advert and one purchase.
  static std::vector<StandInRequest> Pending();
  static bool AdvertPending();
  static bool PurchasePending();
  // Decide the waiting advert or purchase now; the notification is raised inside the call. Fails
  // when none is waiting.
  static void ResolveAdvert(AdvertOutcome outcome);
  static void ResolvePurchase(PurchaseOutcome outcome);

  // The pretend advert runs this long (5 s by default); the overlay shows the seconds left before
  // it can be closed as watched to the end (0 when no advert is waiting).
  static void SetAdvertLength(double seconds);
  static double AdvertSecondsLeft();

  // Headless decisions.
  static void SetAutomaticOutcome(StandInOutcome outcome);
  static StandInOutcome AutomaticOutcome();
  // "overlay", "complete", "skip" or "fail" (for command lines and scripts); fails naming the text.
  static StandInOutcome ParseOutcome(const std::string& text);

  // What the pretend services offer: whether an advert is ready, whether purchasing starts, and the
  // network and placement reported with adverts ("StandIn" and "rewardedVideo" by default).
  static void SetAdvertReady(bool ready);
  static bool AdvertReady();
  static void SetPurchasingAvailable(bool available);
  static bool PurchasingAvailable();
  static void SetAdvertSource(const std::string& network, const std::string& placement);

  // Applies the automatic outcome to requests of earlier frames and delivers refused purchases.
  static void Step();

  // Used by Advertisements and InAppPurchasing.
  static void RequestAdvert();
  static void RequestPurchase(const Product& product);
  static void RefusePurchase(const Product& product, const std::string& reason);
};

// Steps the stand-in at the end of every frame of the world that made a request.
class StandInSystem : public System {
 public:
  explicit StandInSystem(World&) {}
  void EndOfFrame() override { StandIn::Step(); }
};

}  // namespace engine
