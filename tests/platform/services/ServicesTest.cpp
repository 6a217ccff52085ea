// The mobile services' desktop stand-in on a headless world: adverts and purchases decided by the
// overlay's calls or by an automatic outcome reach the subscribers with their network, placement
// or product, never before they are decided; refused purchases fail at the next frame; consent
// decisions are recorded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Log.h"
#include "core/Testing.h"
#include "services/Advertisements.h"
#include "services/InAppPurchasing.h"
#include "services/StandIn.h"

using engine::Advertisements;
using engine::AdvertOutcome;
using engine::InAppPurchasing;
using engine::Product;
using engine::PurchaseOutcome;
using engine::StandIn;
using engine::StandInOutcome;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Products() is later compared with this whole list, so the order of the entries and the exact
// text of each price matter. Prices are text, not numbers: the tests expect "3.49" back letter for
// letter.
const std::vector<Product> kGold = {
    {"Gold.Small", "0.99"}, {"Gold.Medium", "1.49"}, {"Gold.Large", "3.49"}, {"Gold.XLarge", "9.99"}};

// Everything the services delivered, as text, in order.
class ServicesTest : public ::testing::Test {
 protected:
  // The reset comes first because it drops subscribers, catalogue and requests; subscribing before
  // it would leave the tests deaf. The closing step runs one frame, so each test starts with a
  // world that is already running.
  void SetUp() override {
    engine::testing::ResetProcess();
    StandIn::SetAdvertSource("UnityAds", "rewardedVideo");
    InAppPurchasing::SetCatalogue(kGold);
    Advertisements::OnRewardedAdCompleted.Subscribe(
        [this](const std::string& n, const std::string& p) { heard.push_back("completed " + n + " " + p); });
    Advertisements::OnRewardedAdSkipped.Subscribe(
        [this](const std::string& n, const std::string& p) { heard.push_back("skipped " + n + " " + p); });
    InAppPurchasing::PurchaseCompleted.Subscribe(
        [this](const Product& p) { heard.push_back("purchased " + p.name + " " + p.price); });
    InAppPurchasing::PurchaseFailed.Subscribe(
        [this](const Product& p) { heard.push_back("failed " + p.name + " " + p.price); });
    world.Step();
  }
  // The subscribers capture this, and the services outlive the fixture. Resetting here drops them
  // while the fixture still exists; otherwise a later delivery would call into a destroyed object.
  void TearDown() override { engine::testing::ResetProcess(); }

  engine::testing::TestWorld world;
  std::vector<std::string> heard;
};

// How an outcome is decided: by the overlay, or automatically (StandInOutcome::Overlay = by hand).
struct AdvertCase {
  StandInOutcome automatic;
  // Read only when automatic is Overlay; the other cases leave it at its default value.
  AdvertOutcome byHand;
  const char* heard;
};

// All cases run in one world, so each must end with no advert pending or the next could not show
// its own. A failed advert is reported as skipped, which leaves subscribers two events to handle
// for three outcomes.
TEST_F(ServicesTest, AnAdvertWatchedOrSkippedReachesTheSubscribers) {
  const AdvertCase cases[] = {
      {StandInOutcome::Overlay, AdvertOutcome::Completed, "completed UnityAds rewardedVideo"},
      {StandInOutcome::Overlay, AdvertOutcome::Skipped, "skipped UnityAds rewardedVideo"},
      {StandInOutcome::Complete, {}, "completed UnityAds rewardedVideo"},
      {StandInOutcome::Skip, {}, "skipped UnityAds rewardedVideo"},
      {StandInOutcome::Fail, {}, "skipped UnityAds rewardedVideo"},  // no reward
  };
  for (const AdvertCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.automatic));
    heard.clear();
    StandIn::SetAutomaticOutcome(c.automatic);
    ASSERT_TRUE(Advertisements::IsRewardedVideoAvailable());
    Advertisements::ShowRewardedVideo();
    EXPECT_FALSE(Advertisements::IsRewardedVideoAvailable()) << "one advert at a time";
    if (c.automatic == StandInOutcome::Overlay) {
      // Thirty frames pass without a decision, to show that waiting alone delivers nothing.
      world.Step(30);
      EXPECT_TRUE(heard.empty());
      // A decision by hand delivers inside this call: no frame is stepped between it and the
      // checks below.
      StandIn::ResolveAdvert(c.byHand);
    } else {
      // One step is enough here because the advert was requested between frames. A request made
      // during Update needs a further frame.
      world.Step();
    }
    EXPECT_THAT(heard, ElementsAre(c.heard));
    EXPECT_FALSE(StandIn::AdvertPending());
    EXPECT_TRUE(Advertisements::IsRewardedVideoAvailable());
  }
}

struct PurchaseCase {
  StandInOutcome automatic;
  // As in AdvertCase, this counts only when automatic is Overlay.
  PurchaseOutcome byHand;
  const char* heard;
};

// Purchase is given only a name, yet subscribers receive the price too: "Gold.Large" comes back
// with "3.49" from the catalogue set in SetUp.
TEST_F(ServicesTest, APurchaseCompletedOrFailedReachesTheSubscribersWithTheProduct) {
  const PurchaseCase cases[] = {
      {StandInOutcome::Overlay, PurchaseOutcome::Completed, "purchased Gold.Large 3.49"},
      {StandInOutcome::Overlay, PurchaseOutcome::Failed, "failed Gold.Large 3.49"},
      {StandInOutcome::Complete, {}, "purchased Gold.Large 3.49"},
      {StandInOutcome::Skip, {}, "failed Gold.Large 3.49"},  // cancelled
      {StandInOutcome::Fail, {}, "failed Gold.Large 3.49"},
  };
  // Without a successful Init every purchase below would be refused as not started, and even the
  // completed cases would report a failure.
  InAppPurchasing::Init();
  for (const PurchaseCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.automatic));
    heard.clear();
    StandIn::SetAutomaticOutcome(c.automatic);
    InAppPurchasing::Purchase("Gold.Large");
    if (c.automatic == StandInOutcome::Overlay) {
      world.Step(30);
      EXPECT_TRUE(heard.empty());
      auto pending = StandIn::Pending();
      // A fatal check, since reading pending[0] from an empty list would be undefined.
      ASSERT_EQ(pending.size(), 1u);
      EXPECT_EQ(pending[0].product, (Product{"Gold.Large", "3.49"}));
      StandIn::ResolvePurchase(c.byHand);
    } else {
      world.Step();
    }
    EXPECT_THAT(heard, ElementsAre(c.heard));
    EXPECT_FALSE(StandIn::PurchasePending());
  }
}

// Asks for an advert and a purchase from its first Update, as game code does inside a frame.
class Asker : public engine::Component {
 public:
  void Update() override {
    // Update runs every frame, so without this guard the component would ask again on each step.
    // The repeated purchase would be refused while the first is open and add a failure to what was
    // heard.
    if (asked) return;
    asked = true;
    Advertisements::ShowRewardedVideo();
    InAppPurchasing::Purchase("Gold.Small");
  }
  bool asked = false;
};

TEST_F(ServicesTest, NothingIsDeliveredBeforeItIsDecided) {
  InAppPurchasing::Init();
  // The length is set before the request so that the remaining time can be checked: 5 seconds less
  // the 2 stepped below leaves about 3.
  StandIn::SetAdvertLength(5);
  world.world().CreateObject("Asker")->AddComponent<Asker>();
  world.Step();  // the requests are made in this frame
  auto pending = StandIn::Pending();
  ASSERT_EQ(pending.size(), 2u);
  // The advert is listed before the purchase, the same order in which Asker requested them.
  EXPECT_EQ(pending[0].kind, engine::StandInRequestKind::Advert);
  EXPECT_EQ(pending[1].product.name, "Gold.Small");

  world.StepSeconds(2);  // the overlay is left alone
  EXPECT_TRUE(heard.empty());
  // The tolerance absorbs the small difference between whole frames and exact seconds.
  EXPECT_NEAR(StandIn::AdvertSecondsLeft(), 3, 0.05);
  Advertisements::ShowRewardedVideo();  // a second advert while one shows is not started
  // Still one advert and one purchase: the second request neither queues nor replaces the first.
  EXPECT_EQ(StandIn::Pending().size(), 2u);

  // The outcome is changed while both requests are already open, and it applies to them as well as
  // to later ones.
  StandIn::SetAutomaticOutcome(StandInOutcome::Complete);
  EXPECT_TRUE(heard.empty()) << "an automatic outcome applies at the stand-in's next step";
  world.Step();
  // A single step settles both requests, the advert first.
  EXPECT_THAT(heard, ElementsAre("completed UnityAds rewardedVideo", "purchased Gold.Small 0.99"));
  EXPECT_EQ(StandIn::AdvertSecondsLeft(), 0);
  // With nothing pending, a decision is an error by the caller and throws instead of being
  // ignored.
  EXPECT_THROW(StandIn::ResolveAdvert(AdvertOutcome::Completed), std::logic_error);
  EXPECT_THROW(StandIn::ResolvePurchase(PurchaseOutcome::Completed), std::logic_error);
}

// The counterpart of the direct requests above: asking from inside a frame takes two steps, one to
// ask and one to deliver. This keeps game code from hearing the answer in the same frame as its
// request.
TEST_F(ServicesTest, AnAutomaticOutcomeWaitsForTheFrameAfterTheRequest) {
  InAppPurchasing::Init();
  StandIn::SetAutomaticOutcome(StandInOutcome::Complete);
  world.world().CreateObject("Asker")->AddComponent<Asker>();
  world.Step();  // asked during Update; the end of this frame leaves them alone
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(StandIn::Pending().size(), 2u);
  world.Step();
  EXPECT_EQ(heard.size(), 2u);
}

struct RefusalCase {
  const char* what;
  bool init;
  // Requested in this order within one frame, so an earlier name can still be open when the next
  // is asked for.
  std::vector<std::string> purchases;
  std::vector<std::string> heard;
  const char* reason;
};

// A refusal still reports a product, but without a price when none was looked up: "failed
// Gold.Small " ends in a space because the price is empty. Only the third case finds its product,
// hence "failed Gold.Medium 1.49".
TEST_F(ServicesTest, RefusedPurchasesFailAtTheNextFrameWithTheReasonLogged) {
  const RefusalCase cases[] = {
      {"not started", false, {"Gold.Small"}, {"failed Gold.Small "}, "purchasing is not started"},
      {"unknown product", true, {"Gold.Huge"}, {"failed Gold.Huge "}, "no product of that name"},
      {"one open already",
       true,
       {"Gold.Small", "Gold.Medium"},
       {"failed Gold.Medium 1.49"},
       "another purchase is still open"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh process, as the one before may have started purchasing or left a
    // purchase open. The reset also removes what SetUp arranged, so the catalogue and the failure
    // subscriber are set again below.
    engine::testing::ResetProcess();
    heard.clear();
    InAppPurchasing::SetCatalogue(kGold);
    InAppPurchasing::PurchaseFailed.Subscribe(
        [this](const Product& p) { heard.push_back("failed " + p.name + " " + p.price); });
    if (c.init) InAppPurchasing::Init();
    for (auto& name : c.purchases) InAppPurchasing::Purchase(name);
    EXPECT_TRUE(heard.empty()) << "not inside the call";
    world.Step();
    // In the third case only Gold.Medium is heard: refusing the second purchase does not fail the
    // first.
    EXPECT_EQ(heard, c.heard);
    ASSERT_FALSE(engine::Log::Lines().empty());
    EXPECT_THAT(engine::Log::Lines().back(), HasSubstr(c.reason));
  }
}

// SetUp has already given the catalogue, but it stays hidden until Init succeeds. A failed Init is
// not final: once purchasing is available, calling it again works.
TEST_F(ServicesTest, TheCatalogueIsReadOnceStarted) {
  EXPECT_TRUE(InAppPurchasing::Products().empty());
  StandIn::SetPurchasingAvailable(false);
  InAppPurchasing::Init();
  EXPECT_FALSE(InAppPurchasing::IsInitialized());
  StandIn::SetPurchasingAvailable(true);
  InAppPurchasing::Init();
  EXPECT_TRUE(InAppPurchasing::IsInitialized());
  EXPECT_EQ(InAppPurchasing::Products(), kGold);
  // Names must be unique even when the prices differ, because purchases look products up by name.
  EXPECT_THROW(InAppPurchasing::SetCatalogue({{"Gold.Small", "1"}, {"Gold.Small", "2"}}), std::invalid_argument);
}

// Decisions are kept in the order they were made, and the default takes a place in the list too. A
// network's own decision outranks the default: AdColony stays refused although the default grants
// consent.
TEST_F(ServicesTest, ConsentDecisionsAreRecorded) {
  // Before any decision the answer is no.
  EXPECT_FALSE(Advertisements::HasConsent("UnityAds"));
  Advertisements::SetGdprConsentDefault(true);
  Advertisements::SetGdprConsent("UnityAds", true);
  Advertisements::SetGdprConsent("AdColony", false);
  EXPECT_THAT(Advertisements::ConsentGrants(),
              ElementsAre(engine::ConsentGrant{"", true}, engine::ConsentGrant{"UnityAds", true},
                          engine::ConsentGrant{"AdColony", false}));
  EXPECT_TRUE(Advertisements::HasConsent("UnityAds"));
  EXPECT_FALSE(Advertisements::HasConsent("AdColony"));
  EXPECT_TRUE(Advertisements::HasConsent("Vungle")) << "the default covers networks not named";
}

TEST_F(ServicesTest, ASubscriberThatThrowsIsLoggedAndTheOthersStillHear) {
  // Added after the fixture's own subscriber and before the next one, so the exception falls in
  // the middle of the delivery.
  Advertisements::OnRewardedAdCompleted.Subscribe(
      [](const std::string&, const std::string&) { throw std::runtime_error("no panel"); });
  Advertisements::OnRewardedAdCompleted.Subscribe(
      [this](const std::string&, const std::string&) { heard.push_back("after"); });
  Advertisements::ShowRewardedVideo();
  StandIn::ResolveAdvert(AdvertOutcome::Completed);
  EXPECT_THAT(heard, ElementsAre("completed UnityAds rewardedVideo", "after"));
  EXPECT_TRUE(engine::Log::Contains("Exception in a subscriber of OnRewardedAdCompleted: no panel"));
}

// Leaves one of each kind of state behind before the reset: a started shop, a consent, an advert
// and a purchase.
TEST_F(ServicesTest, AProcessResetForgetsSubscribersRequestsAndConsent) {
  InAppPurchasing::Init();
  Advertisements::SetGdprConsentDefault(true);
  Advertisements::ShowRewardedVideo();
  InAppPurchasing::Purchase("Gold.Small");
  engine::testing::ResetProcess();
  EXPECT_TRUE(StandIn::Pending().empty());
  EXPECT_TRUE(Advertisements::ConsentGrants().empty());
  EXPECT_FALSE(InAppPurchasing::IsInitialized());
  // Zero also means that the subscribers added in SetUp are gone.
  EXPECT_EQ(Advertisements::OnRewardedAdCompleted.Count(), 0u);
  EXPECT_EQ(InAppPurchasing::PurchaseFailed.Count(), 0u);
  EXPECT_EQ(StandIn::AutomaticOutcome(), StandInOutcome::Overlay);
}

// The words are matched by exact case, so "Complete" is refused, and the error quotes the text
// that was given.
TEST_F(ServicesTest, OutcomesAreReadFromText) {
  EXPECT_EQ(StandIn::ParseOutcome("overlay"), StandInOutcome::Overlay);
  EXPECT_EQ(StandIn::ParseOutcome("complete"), StandInOutcome::Complete);
  EXPECT_EQ(StandIn::ParseOutcome("skip"), StandInOutcome::Skip);
  EXPECT_EQ(StandIn::ParseOutcome("fail"), StandInOutcome::Fail);
  try {
    StandIn::ParseOutcome("Complete");
    FAIL() << "expected an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_THAT(e.what(), HasSubstr("'Complete'"));
  }
}

}  // namespace
