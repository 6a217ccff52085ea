// Rewarded adverts and advertising consent (see Advertisements.h).
#include "services/Advertisements.h"

#include "core/Log.h"
#include "core/ProcessState.h"
#include "services/StandIn.h"

namespace engine {
namespace {

// A function-local static is built on first use, so it does not depend on the order in which files
// initialise their globals.
std::vector<ConsentGrant>& grants() {
  static std::vector<ConsentGrant> g;
  return g;
}
const bool registered = ProcessState::Register([] {
  grants().clear();
  Advertisements::OnRewardedAdCompleted.Clear();
  Advertisements::OnRewardedAdSkipped.Clear();
});

}  // namespace

bool Advertisements::IsRewardedVideoAvailable() { return StandIn::AdvertReady() && !StandIn::AdvertPending(); }

void Advertisements::ShowRewardedVideo() {
  // A refused request is only logged; neither notification is raised here.
  if (!IsRewardedVideoAvailable()) {
    Log::Write("No rewarded advert is ready to be shown");
    return;
  }
  StandIn::RequestAdvert();
}

void Advertisements::SetGdprConsentDefault(bool granted) { grants().push_back({"", granted}); }

void Advertisements::SetGdprConsent(const std::string& network, bool granted) {
  // Decisions are appended, never replaced; an empty name here counts as a default.
  grants().push_back({network, granted});
}

const std::vector<ConsentGrant>& Advertisements::ConsentGrants() { return grants(); }

// Both searches run newest first. A named decision beats even a later default: after "a" = false,
// then default = true, "a" still gets false.
bool Advertisements::HasConsent(const std::string& network) {
  const auto& g = grants();
  for (auto it = g.rbegin(); it != g.rend(); ++it)
    if (it->network == network) return it->granted;
  for (auto it = g.rbegin(); it != g.rend(); ++it)
    if (it->network.empty()) return it->granted;
  return false;
}

}  // namespace engine
