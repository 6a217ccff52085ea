// The services stand-in overlay: an advert that counts down and completes when watched to the end
// or is skipped with its button, a store sheet that buys or cancels; shown only while the overlay
// decides, and drawn over everything.
#include <gtest/gtest.h>

#include "BackendFixture.h"
#include "backend/ServicesOverlay.h"
#include "render/Renderer.h"
#include "services/Advertisements.h"
#include "services/InAppPurchasing.h"
#include "services/StandIn.h"
#include "ui/UiTesting.h"

using namespace backendtest;
using namespace engine;

namespace {

// Drives the overlay through the public advert and purchase calls and checks what it shows and
// which events come back. SetUp opens a world, installs the overlay, hands outcomes to it and
// subscribes handlers that append to one text log. Apart from the install test, the tests then
// request an advert or a purchase, step frames so the overlay can react, and compare its labels,
// its shown state and the log.
class ServicesOverlayTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    Open();
    _overlay = &ServicesOverlay::Install(_world->world());
    StandIn::SetAutomaticOutcome(StandInOutcome::Overlay);
    StandIn::SetAdvertLength(3);
    Advertisements::OnRewardedAdCompleted.Subscribe(
        [this](const std::string&, const std::string&) { _log += "completed;"; });
    Advertisements::OnRewardedAdSkipped.Subscribe(
        [this](const std::string&, const std::string&) { _log += "skipped;"; });
    InAppPurchasing::PurchaseCompleted.Subscribe([this](const Product& p) { _log += "bought " + p.name + ";"; });
    InAppPurchasing::PurchaseFailed.Subscribe([this](const Product& p) { _log += "failed " + p.name + ";"; });
    InAppPurchasing::SetCatalogue({{"Gold.Small", "0.99"}, {"Gold.Large", "4.99"}});
    InAppPurchasing::Init();
  }
  std::string Shown(const char* name) { return ui::FindLabelText(_world->world(), name); }
  ServicesOverlay* _overlay = nullptr;
  // Events are joined in order, so an exact comparison also catches a repeated or unexpected one.
  std::string _log;
};

TEST_F(ServicesOverlayTest, InstallingTwiceKeepsOneOverlayThatOutlivesScreens) {
  EXPECT_EQ(&ServicesOverlay::Install(_world->world()), _overlay);
  EXPECT_TRUE(_overlay->GetObject().persistent);
}

TEST_F(ServicesOverlayTest, AnAdvertWatchedToTheEndCompletes) {
  _world->Step();
  EXPECT_FALSE(_overlay->AdvertShown());
  Advertisements::ShowRewardedVideo();
  Frame();
  EXPECT_TRUE(_overlay->AdvertShown());
  EXPECT_EQ(Shown("Advert Countdown"), "Reward in 3");
  _world->StepSeconds(1.5);
  // About 1.5 of the 3 seconds are left and the label reads 2, so the fraction is not simply cut
  // off.
  EXPECT_EQ(Shown("Advert Countdown"), "Reward in 2");
  EXPECT_EQ(_log, "");
  // 1.5 + 1.6 = 3.1 s, just past the advert's length.
  _world->StepSeconds(1.6);
  EXPECT_EQ(_log, "completed;");
  _world->Step();
  EXPECT_FALSE(_overlay->AdvertShown());
}

TEST_F(ServicesOverlayTest, SkipEndsTheAdvertWithoutTheReward) {
  Advertisements::ShowRewardedVideo();
  Frame(2);  // the overlay opens its panel during a frame; the panel is drawn from the next one
  EXPECT_GT(_backend->GetRenderer().Stats().images, 3);
  ui::PressButton(_world->world(), "Button Skip");
  EXPECT_EQ(_log, "skipped;");
  // Longer than the whole advert: a countdown still running after the skip would add "completed;"
  // to the log.
  _world->StepSeconds(4);
  EXPECT_EQ(_log, "skipped;");
  EXPECT_FALSE(_overlay->AdvertShown());
}

TEST_F(ServicesOverlayTest, TheStoreSheetShowsTheProductAndBuysOrCancels) {
  struct Case {
    const char* product;
    const char* button;
    const char* log;
  };
  // Both cases use the same overlay, so the second also shows that the sheet opens again after a
  // purchase.
  for (const Case& c : {Case{"Gold.Large", "Button Buy", "bought Gold.Large;"},
                        Case{"Gold.Small", "Button Cancel", "failed Gold.Small;"}}) {
    SCOPED_TRACE(c.button);
    _log.clear();
    InAppPurchasing::Purchase(c.product);
    _world->Step();
    ASSERT_TRUE(_overlay->StoreShown());
    EXPECT_EQ(Shown("Store Product"), c.product);
    EXPECT_EQ(Shown("Store Price"),
              std::string("Price: ") + (std::string(c.product) == "Gold.Large" ? "4.99" : "0.99"));
    ui::PressButton(_world->world(), c.button);
    _world->Step(2);
    EXPECT_EQ(_log, c.log);
    EXPECT_FALSE(_overlay->StoreShown());
  }
}

TEST_F(ServicesOverlayTest, AnAutomaticOutcomeLeavesTheOverlayHidden) {
  // Replaces the outcome chosen in SetUp; the advert now completes within two steps and no button
  // is pressed.
  StandIn::SetAutomaticOutcome(StandInOutcome::Complete);
  Advertisements::ShowRewardedVideo();
  _world->Step(2);
  EXPECT_FALSE(_overlay->AdvertShown());
  EXPECT_EQ(_log, "completed;");
}

}  // namespace
