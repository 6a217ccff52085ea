// The desktop stand-in for the mobile services (see StandIn.h).
#include "services/StandIn.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "core/Log.h"
#include "core/ProcessState.h"
#include "core/Signal.h"
#include "core/Time.h"
#include "services/Advertisements.h"
#include "services/InAppPurchasing.h"

namespace engine {
namespace {

struct Refused {
  Product product;
  uint64_t frame;
};

struct State {
  std::optional<StandInRequest> advert, purchase;
  std::vector<Refused> refused;
  uint64_t sequence = 0;
  double advertLength = 5;
  StandInOutcome automatic = StandInOutcome::Overlay;
  bool advertReady = true;
  bool purchasingAvailable = true;
  std::string network = "StandIn";
  std::string placement = "rewardedVideo";
};

State& state() {
  static State s;
  return s;
}
const bool registered = ProcessState::Register([] { state() = State{}; });

// Calls every subscriber; one that throws is logged and does not keep the others from hearing.
template <class... Args>
void Deliver(const Signal<Args...>& signal, const char* what, const std::decay_t<Args>&... args) {
  for (auto& handler : signal.Handlers()) {
    try {
      handler(args...);
    } catch (const std::exception& e) {
      Log::Write(std::string("Exception in a subscriber of ") + what + ": " + e.what());
    } catch (...) {
      Log::Write(std::string("Exception in a subscriber of ") + what + ": unknown error");
    }
  }
}

StandInRequest NewRequest(StandInRequestKind kind) {
  StandInRequest r;
  r.kind = kind;
  r.frame = Time::FrameCount();
  r.realTime = Time::RealTime();
  // The first request gets 1. Refused purchases use up a number too, so gaps between waiting
  // requests are normal.
  r.sequence = ++state().sequence;
  // The running world steps the stand-in from now on.
  if (World* w = World::Current()) w->GetSystem<StandInSystem>();
  return r;
}

}  // namespace

std::vector<StandInRequest> StandIn::Pending() {
  std::vector<StandInRequest> out;
  if (state().advert) out.push_back(*state().advert);
  if (state().purchase) out.push_back(*state().purchase);
  // The advert was pushed first whatever its age. With a purchase numbered 3 and an advert
  // numbered 4, the sort puts the purchase first; frame numbers could not order two requests of
  // one frame.
  std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.sequence < b.sequence; });
  return out;
}

bool StandIn::AdvertPending() { return state().advert.has_value(); }
bool StandIn::PurchasePending() { return state().purchase.has_value(); }

void StandIn::ResolveAdvert(AdvertOutcome outcome) {
  auto& s = state();
  if (!s.advert) throw std::logic_error("no rewarded advert is waiting for an outcome");
  // A copy, because the reset below destroys the slot while the network and placement are still
  // needed for the delivery.
  const StandInRequest r = *s.advert;
  s.advert.reset();  // before delivering: a subscriber may show the next advert
  if (outcome == AdvertOutcome::Completed)
    Deliver(Advertisements::OnRewardedAdCompleted, "OnRewardedAdCompleted", r.network, r.placement);
  else
    Deliver(Advertisements::OnRewardedAdSkipped, "OnRewardedAdSkipped", r.network, r.placement);
}

void StandIn::ResolvePurchase(PurchaseOutcome outcome) {
  auto& s = state();
  if (!s.purchase) throw std::logic_error("no purchase is waiting for an outcome");
  const Product p = s.purchase->product;
  // Emptied after the product is copied and before delivery, so a subscriber that buys again does
  // not find this purchase still open.
  s.purchase.reset();
  if (outcome == PurchaseOutcome::Completed)
    Deliver(InAppPurchasing::PurchaseCompleted, "PurchaseCompleted", p);
  else
    Deliver(InAppPurchasing::PurchaseFailed, "PurchaseFailed", p);
}

void StandIn::SetAdvertLength(double seconds) {
  // Written as a negation so that NaN is rejected as well; a plain test for less than 0 would let
  // it through.
  if (!(seconds >= 0)) throw std::invalid_argument("the advert's length must be 0 seconds or more");
  state().advertLength = seconds;
}

double StandIn::AdvertSecondsLeft() {
  auto& s = state();
  if (!s.advert) return 0;
  // With a length of 5, an advert requested at 12.0 has 2.5 seconds left at 14.5 and 0 from 17.0
  // on. A clock behind the request counts as no time elapsed. The length is read on each call, so
  // changing it also affects an advert already showing.
  const double elapsed = std::max(0.0, Time::RealTime() - s.advert->realTime);
  return std::max(0.0, s.advertLength - elapsed);
}

void StandIn::SetAutomaticOutcome(StandInOutcome outcome) { state().automatic = outcome; }
StandInOutcome StandIn::AutomaticOutcome() { return state().automatic; }

StandInOutcome StandIn::ParseOutcome(const std::string& text) {
  if (text == "overlay") return StandInOutcome::Overlay;
  if (text == "complete") return StandInOutcome::Complete;
  if (text == "skip") return StandInOutcome::Skip;
  if (text == "fail") return StandInOutcome::Fail;
  throw std::invalid_argument("unknown services outcome '" + text + "' (overlay, complete, skip or fail)");
}

void StandIn::SetAdvertReady(bool ready) { state().advertReady = ready; }
bool StandIn::AdvertReady() { return state().advertReady; }
void StandIn::SetPurchasingAvailable(bool available) { state().purchasingAvailable = available; }
bool StandIn::PurchasingAvailable() { return state().purchasingAvailable; }

void StandIn::SetAdvertSource(const std::string& network, const std::string& placement) {
  state().network = network;
  state().placement = placement;
}

void StandIn::RequestAdvert() {
  StandInRequest r = NewRequest(StandInRequestKind::Advert);
  // Copied at the request, so a later SetAdvertSource does not alter what the waiting advert
  // reports.
  r.network = state().network;
  r.placement = state().placement;
  state().advert = r;
}

void StandIn::RequestPurchase(const Product& product) {
  StandInRequest r = NewRequest(StandInRequestKind::Purchase);
  r.product = product;
  // Replaces whatever the slot held; InAppPurchasing::Purchase checks PurchasePending first so
  // that an open purchase is not lost.
  state().purchase = r;
}

void StandIn::RefusePurchase(const Product& product, const std::string& reason) {
  Log::Write("In-app purchase of '" + product.name + "' failed: " + reason);
  // NewRequest is used here for its frame stamp and for getting the world to step; the purchase
  // slot stays untouched, so a purchase already open goes on waiting.
  state().refused.push_back({product, NewRequest(StandInRequestKind::Purchase).frame});
}

void StandIn::Step() {
  auto& s = state();
  const uint64_t now = Time::FrameCount();
  // Collected first and delivered after the erase, since a subscriber may buy again, be refused
  // and so append to the very list being erased from.
  std::vector<Product> due;
  std::erase_if(s.refused, [&](const Refused& r) {
    // A refusal made in frame 10 stays through the step that ends frame 10 and is delivered by the
    // step in frame 11.
    if (r.frame == now) return false;
    due.push_back(r.product);
    return true;
  });
  for (const Product& p : due) Deliver(InAppPurchasing::PurchaseFailed, "PurchaseFailed", p);

  if (s.automatic == StandInOutcome::Overlay) return;
  const bool complete = s.automatic == StandInOutcome::Complete;
  // The frame test also holds back an advert that a subscriber requested during this step. Skip
  // and Fail act alike here, both giving Skipped.
  if (s.advert && s.advert->frame != now) ResolveAdvert(complete ? AdvertOutcome::Completed : AdvertOutcome::Skipped);
  // Looked at after the advert was delivered, so a purchase made by an advert subscriber is seen
  // here but carries the current frame and waits for a later step.
  if (s.purchase && s.purchase->frame != now)
    ResolvePurchase(complete ? PurchaseOutcome::Completed : PurchaseOutcome::Failed);
}

}  // namespace engine
