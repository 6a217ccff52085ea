// What hits feel like on the real Game screen: an enemy hit shakes the camera, raises a damage
// number that fades away, and buzzes; a fragment that stops the throw flashes and buzzes longer.
// None of it changes the game. The comfort settings take the buzz, the shake and the flash away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "GameFixture.h"
#include "backend/Backend.h"
#include "common/ComfortSettings.h"
#include "game/CameraShake.h"
#include "input/Haptics.h"
#include "render/Camera.h"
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
  EXPECT_EQ(world().Find("Flash") == nullptr, c.reducedMotion) << "the hit effect's flash";
}

INSTANTIATE_TEST_SUITE_P(Settings, HitComfortTest,
                         ::testing::Values(Comfort{false, false}, Comfort{true, true}, Comfort{false, true}),
                         [](const ::testing::TestParamInfo<Comfort>& info) {
                           return std::string(info.param.vibration ? "Vibration" : "NoVibration") +
                                  (info.param.reducedMotion ? "ReducedMotion" : "FullMotion");
                         });

// The strongest shake, a fragment that stops the throw, drawn frame by frame through a headless
// backend: the pixels along the edges of every shaken frame are the scene, never the clear colour
// beyond the background.
TEST_F(HitFeedbackTest, TheShakenFramesEdgesShowTheScene) {
  engine::Backend backend(engine::BackendOptions{.headless = true, .width = 270, .height = 480});
  backend.Attach(world());
  OpenGame();
  // A clear colour that nothing on the screen has (the header's navy is close to the real one).
  const engine::Color clear{1, 0, 1, 1};
  camera().GetComponent<engine::Camera>()->backgroundColor = clear;
  auto isClear = [&](uint32_t argb) {
    auto near = [](uint32_t c, float v) {
      return std::abs(static_cast<int>(c & 0xFF) - static_cast<int>(v * 255)) <= 6;
    };
    return near(argb >> 16, clear.r) && near(argb >> 8, clear.g) && near(argb, clear.b);
  };
  const engine::Vec3 rest = camera().localPosition;
  Throw();
  weapon().OnTriggerEnter2D(Probe("Shield Fragment"));
  float furthest = 0;
  for (int frame = 0; frame < 20; ++frame) {
    tw->Step(1, kFrame);
    const engine::Vec3 at = camera().localPosition;
    furthest = std::max({furthest, std::abs(at.x - rest.x), std::abs(at.y - rest.y)});
    const std::vector<uint32_t> pixels = backend.ReadFrame();
    const int w = backend.OutputWidth(), h = backend.OutputHeight();
    int cleared = 0;
    for (int x = 0; x < w; ++x) cleared += isClear(pixels[x]) + isClear(pixels[static_cast<size_t>((h - 1) * w + x)]);
    for (int y = 0; y < h; ++y)
      cleared += isClear(pixels[static_cast<size_t>(y * w)]) + isClear(pixels[static_cast<size_t>(y * w + w - 1)]);
    EXPECT_EQ(cleared, 0) << "frame " << frame << " of the shake";
  }
  EXPECT_GT(furthest, 0.1f) << "the camera did shake";
}

}  // namespace
