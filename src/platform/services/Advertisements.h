// Rewarded adverts and advertising consent of the mobile services. On desktop the stand-in
// (StandIn.h) plays the advert and decides whether it was watched to the end or skipped; the
// outcome arrives through the two notifications, on the main thread, never inside the call that
// showed the advert. Process-wide; a ProcessState reset clears subscribers, consent and requests.
#pragma once
#include <string>
#include <vector>

#include "core/Signal.h"

namespace engine {

// One consent decision, in the order made. An empty network is the default for all networks.
struct ConsentGrant {
  std::string network;
  bool granted = false;
  friend bool operator==(const ConsentGrant&, const ConsentGrant&) = default;
};

class Advertisements {
 public:
  // A rewarded advert can be shown now (none is showing and the stand-in has one ready).
  static bool IsRewardedVideoAvailable();
  // Shows a rewarded advert; does nothing (but log) when none is available.
  static void ShowRewardedVideo();

  // (network, placement) of the advert, when it was watched to the end or skipped.
  static inline Signal<const std::string&, const std::string&> OnRewardedAdCompleted;
  static inline Signal<const std::string&, const std::string&> OnRewardedAdSkipped;

  // Privacy consent: the default for every network, and the decision for one named network.
  static void SetGdprConsentDefault(bool granted);
  static void SetGdprConsent(const std::string& network, bool granted);
  // Every decision so far, oldest first.
  static const std::vector<ConsentGrant>& ConsentGrants();
  // The latest decision for a network, else the latest default, else false.
  static bool HasConsent(const std::string& network);
};

}  // namespace engine
