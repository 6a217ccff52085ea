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

class ServicesOverlayTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    Open();
    overlay_ = &ServicesOverlay::Install(world_->world());
    StandIn::SetAutomaticOutcome(StandInOutcome::Overlay);
    StandIn::SetAdvertLength(3);
    Advertisements::OnRewardedAdCompleted.Subscribe([this](const std::string&, const std::string&) { log_ += "completed;"; });
    Advertisements::OnRewardedAdSkipped.Subscribe([this](const std::string&, const std::string&) { log_ += "skipped;"; });
    InAppPurchasing::PurchaseCompleted.Subscribe([this](const Product& p) { log_ += "bought " + p.name + ";"; });
    InAppPurchasing::PurchaseFailed.Subscribe([this](const Product& p) { log_ += "failed " + p.name + ";"; });
    InAppPurchasing::SetCatalogue({{"Gold.Small", "0.99"}, {"Gold.Large", "4.99"}});
    InAppPurchasing::Init();
  }
  std::string Shown(const char* name) { return ui::FindLabelText(world_->world(), name); }
  ServicesOverlay* overlay_ = nullptr;
  std::string log_;
};

TEST_F(ServicesOverlayTest, InstallingTwiceKeepsOneOverlayThatOutlivesScreens) {
  EXPECT_EQ(&ServicesOverlay::Install(world_->world()), overlay_);
  EXPECT_TRUE(overlay_->GetObject().persistent);
}

TEST_F(ServicesOverlayTest, AnAdvertWatchedToTheEndCompletes) {
  world_->Step();
  EXPECT_FALSE(overlay_->AdvertShown());
  Advertisements::ShowRewardedVideo();
  Frame();
  EXPECT_TRUE(overlay_->AdvertShown());
  EXPECT_EQ(Shown("Advert Countdown"), "Reward in 3");
  world_->StepSeconds(1.5);
  EXPECT_EQ(Shown("Advert Countdown"), "Reward in 2");
  EXPECT_EQ(log_, "");
  world_->StepSeconds(1.6);
  EXPECT_EQ(log_, "completed;");
  world_->Step();
  EXPECT_FALSE(overlay_->AdvertShown());
}

TEST_F(ServicesOverlayTest, SkipEndsTheAdvertWithoutTheReward) {
  Advertisements::ShowRewardedVideo();
  Frame(2);  // the overlay opens its panel during a frame; the panel is drawn from the next one
  EXPECT_GT(backend_->GetRenderer().Stats().images, 3);
  ui::PressButton(world_->world(), "Button Skip");
  EXPECT_EQ(log_, "skipped;");
  world_->StepSeconds(4);
  EXPECT_EQ(log_, "skipped;");
  EXPECT_FALSE(overlay_->AdvertShown());
}

TEST_F(ServicesOverlayTest, TheStoreSheetShowsTheProductAndBuysOrCancels) {
  struct Case {
    const char* product;
    const char* button;
    const char* log;
  };
  for (const Case& c : {Case{"Gold.Large", "Button Buy", "bought Gold.Large;"}, Case{"Gold.Small", "Button Cancel", "failed Gold.Small;"}}) {
    SCOPED_TRACE(c.button);
    log_.clear();
    InAppPurchasing::Purchase(c.product);
    world_->Step();
    ASSERT_TRUE(overlay_->StoreShown());
    EXPECT_EQ(Shown("Store Product"), c.product);
    EXPECT_EQ(Shown("Store Price"), std::string("Price: ") + (std::string(c.product) == "Gold.Large" ? "4.99" : "0.99"));
    ui::PressButton(world_->world(), c.button);
    world_->Step(2);
    EXPECT_EQ(log_, c.log);
    EXPECT_FALSE(overlay_->StoreShown());
  }
}

TEST_F(ServicesOverlayTest, AnAutomaticOutcomeLeavesTheOverlayHidden) {
  StandIn::SetAutomaticOutcome(StandInOutcome::Complete);
  Advertisements::ShowRewardedVideo();
  world_->Step(2);
  EXPECT_FALSE(overlay_->AdvertShown());
  EXPECT_EQ(log_, "completed;");
}

}  // namespace
