// What hits feel like on the real Game screen: an enemy hit shakes the camera, raises a damage
// number that fades away, and buzzes; a fragment that stops the throw flashes and buzzes longer.
// None of it changes the game. The comfort settings take the buzz, the shake and the flash away.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "common/ComfortSettings.h"
#include "game/CameraShake.h"
#include "input/Haptics.h"
#include "ui/Label.h"

namespace {

class HitFeedbackTest : public GameTest {
 protected:
  // The damage numbers shown now, by their text.
  std::vector<std::string> Numbers() {
    std::vector<std::string> out;
    for (auto& child : tw->Find("Hit Feedback")->Children())
      if (child->ActiveSelf()) out.push_back(child->GetComponent<engine::Label>()->text());
    return out;
  }
  engine::Object& camera() { return CameraShake::Instance->GetObject(); }
};

TEST_F(HitFeedbackTest, AnEnemyHitShakesRaisesItsDamageAndBuzzes) {
  OpenGame(0, "A002");  // Hunting Dagger: 12 + 2 a hit
  const engine::Vec3 rest = camera().localPosition;
  Throw();
  weapon().OnTriggerEnter2D(Probe("Enemy Armature"));
  EXPECT_EQ(Numbers(), (std::vector<std::string>{"-14"}));
  EXPECT_EQ(enemy().Health, 6) << "the damage itself is the controller's";
  EXPECT_EQ(engine::Haptics::Requests(), 1);
  tw->Step(2, kFrame);
  EXPECT_NE(camera().localPosition, rest) << "shaking";
  const float numberY = tw->Find("Hit Feedback")->Children().back()->localPosition.y;
  tw->Step(10, kFrame);
  EXPECT_GT(tw->Find("Hit Feedback")->Children().back()->localPosition.y, numberY) << "the number rises";
  tw->StepSeconds(1, kFrame);
  EXPECT_EQ(camera().localPosition, rest) << "the camera is back in its place";
  EXPECT_TRUE(Numbers().empty()) << "the number is gone";
}

TEST_F(HitFeedbackTest, AFragmentThatStopsTheThrowFlashes) {
  OpenGame();
  Throw();
  weapon().OnTriggerEnter2D(Probe("Shield Fragment"));
  tw->Step(1, kFrame);
  EXPECT_NE(world().Find("Fragment Flash"), nullptr);
  EXPECT_EQ(engine::Haptics::Requests(), 1);
  tw->StepSeconds(0.5, kFrame);
  EXPECT_EQ(world().Find("Fragment Flash"), nullptr) << "brief";
  EXPECT_TRUE(Numbers().empty());
}

struct Comfort {
  bool vibration, reducedMotion;
};

class HitComfortTest : public HitFeedbackTest, public ::testing::WithParamInterface<Comfort> {};

TEST_P(HitComfortTest, VibrationOffAndReducedMotionTakeTheirPartsAway) {
  const Comfort c = GetParam();
  OpenGame();
  ComfortSettings::IsVibrationOn = c.vibration;
  ComfortSettings::IsReducedMotion = c.reducedMotion;
  const engine::Vec3 rest = camera().localPosition;
  Throw();
  weapon().OnTriggerEnter2D(Probe("Enemy Armature"));
  EXPECT_EQ(Numbers().size(), 1u) << "the damage number is information, not motion";
  weapon().OnTriggerEnter2D(Probe("Shield Fragment"));
  tw->Step(2, kFrame);
  EXPECT_EQ(engine::Haptics::Requests(), c.vibration ? 2 : 0);
  EXPECT_EQ(camera().localPosition == rest, c.reducedMotion) << "shaking";
  EXPECT_EQ(world().Find("Fragment Flash") == nullptr, c.reducedMotion) << "flashing";
}

INSTANTIATE_TEST_SUITE_P(Settings, HitComfortTest,
                         ::testing::Values(Comfort{false, false}, Comfort{true, true}, Comfort{false, true}),
                         [](const ::testing::TestParamInfo<Comfort>& info) {
                           return std::string(info.param.vibration ? "Vibration" : "NoVibration") +
                                  (info.param.reducedMotion ? "ReducedMotion" : "FullMotion");
                         });

}  // namespace
