// The play screen seen with the common colour-vision deficiencies: a coin, a fragment and the
// background through a gap must stay apart for protanopia, deuteranopia and tritanopia as well as
// for full colour vision. The real Game screen is drawn headless in each chapter's look (its
// levels and its boss), the three kinds of pixel are read where the shield puts them, passed
// through each deficiency's simulation and compared by their CIELAB distance.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "backend/Backend.h"
#include "game/CameraShake.h"
#include "render/Camera.h"
#include "render/Renderer.h"

namespace {

using Rgb = std::array<float, 3>;  // 0..1, sRGB

// Simulations of full dichromacy in linear RGB (Machado, Oliveira and Fernandes 2009, severity 1).
struct Vision {
  const char* name;
  float m[3][3];
};
constexpr Vision kVisions[] = {
    {"normal", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    {"protanopia",
     {{0.152286f, 1.052583f, -0.204868f}, {0.114503f, 0.786281f, 0.099216f}, {-0.003882f, -0.048116f, 1.051998f}}},
    {"deuteranopia",
     {{0.367322f, 0.860646f, -0.227968f}, {0.280085f, 0.672501f, 0.047413f}, {-0.011820f, 0.042940f, 0.968881f}}},
    {"tritanopia",
     {{1.255528f, -0.076749f, -0.178779f}, {-0.078411f, 0.930809f, 0.147602f}, {0.004733f, 0.691367f, 0.303900f}}},
};
// Apart at a glance: CIELAB distances below about 10 read as "the same colour" in a game's pace.
constexpr float kApart = 12;

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }
float Gamma(float c) { return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f; }

Rgb Seen(const Rgb& c, const Vision& v) {
  const Rgb lin{Linear(c[0]), Linear(c[1]), Linear(c[2])};
  Rgb out{};
  for (int i = 0; i < 3; ++i)
    out[i] = Gamma(std::clamp(v.m[i][0] * lin[0] + v.m[i][1] * lin[1] + v.m[i][2] * lin[2], 0.0f, 1.0f));
  return out;
}

Rgb Lab(const Rgb& c) {
  const float r = Linear(c[0]), g = Linear(c[1]), b = Linear(c[2]);
  const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
  const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
  const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
  const auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

float Distance(const Rgb& a, const Rgb& b) {
  const Rgb la = Lab(a), lb = Lab(b);
  return std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                   (la[2] - lb[2]) * (la[2] - lb[2]));
}

Rgb Median(std::vector<Rgb> samples) {
  Rgb out{};
  for (int i = 0; i < 3; ++i) {
    std::nth_element(samples.begin(), samples.begin() + static_cast<long>(samples.size() / 2), samples.end(),
                     [i](const Rgb& a, const Rgb& b) { return a[i] < b[i]; });
    out[i] = samples[samples.size() / 2][i];
  }
  return out;
}

class ColourVisionTest : public GameTest, public ::testing::WithParamInterface<int> {
 protected:
  // The mean colour of the output pixels within `radius` of a world point.
  Rgb At(engine::Vec3 world, float radius) {
    const engine::Camera* camera = CameraShake::Instance->GetComponent<engine::Camera>();
    const engine::Vec2 p = backend->GetRenderer().CanvasToOutput(camera->WorldToCanvas(world));
    Rgb sum{};
    int n = 0;
    for (int y = static_cast<int>(p.y - radius); y <= static_cast<int>(p.y + radius); ++y)
      for (int x = static_cast<int>(p.x - radius); x <= static_cast<int>(p.x + radius); ++x) {
        if ((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y) > radius * radius) continue;
        const uint32_t argb = frame[static_cast<size_t>(y) * backend->OutputWidth() + x];
        for (int i = 0; i < 3; ++i) sum[i] += static_cast<float>((argb >> (16 - 8 * i)) & 0xFF) / 255;
        ++n;
      }
    for (float& c : sum) c /= static_cast<float>(std::max(1, n));
    return sum;
  }
  std::unique_ptr<engine::Backend> backend;
  std::vector<uint32_t> frame;
};

TEST_P(ColourVisionTest, CoinsGapsAndFragmentsStayApart) {
  backend = std::make_unique<engine::Backend>(engine::BackendOptions{.headless = true, .width = 540, .height = 960});
  backend->Attach(world());
  OpenGame(GetParam());
  tw->StepSeconds(1.2, kFrame);  // the gaps have opened
  frame = backend->ReadFrame();
  const Shield& ring = shield();
  // The middle of a fragment's band (3.45 to 3.95 units from the ring's centre, art/README.md),
  // a little beside the fragment's middle, where the plain wood or metal is (its gem is at the middle).
  constexpr float kBand = 3.7f, kBeside = 6 * 3.14159265f / 180;
  std::vector<Rgb> coins, fragments, gaps;
  for (size_t i = 0; i < ring.Pieces.size(); ++i) {
    const engine::Vec3 band = ring.Pieces[i]->TransformPoint({kBand * std::cos(kBeside), kBand * std::sin(kBeside), 0});
    const bool gap = std::find(ring.Gaps().begin(), ring.Gaps().end(), static_cast<int32_t>(i)) != ring.Gaps().end();
    const bool coin = i < ring.Coins.size() && ring.Coins[i] && ring.Coins[i]->ActiveInHierarchy();
    if (!coin) (gap ? gaps : fragments).push_back(At(band, 3));
  }
  for (const auto& coin : ring.Coins)
    if (coin && coin->ActiveInHierarchy()) coins.push_back(At(coin->Position(), 4));
  // The picture judged, to look at beside the numbers.
  backend->SaveScreenshot(std::string(GAPSTRIKE_BIN_DIR) + "/colour-vision-" + std::to_string(GetParam()) + ".png");
  ASSERT_FALSE(coins.empty());
  ASSERT_FALSE(gaps.empty());
  ASSERT_FALSE(fragments.empty());
  // Each kind by its typical colour (the median of its samples: a sample on a strap, a gem or a
  // cloud does not speak for the kind).
  const Rgb coin = Median(coins), fragment = Median(fragments), gap = Median(gaps);
  struct Pair {
    const char* what;
    Rgb a, b;
  };
  for (const Vision& v : kVisions)
    for (const Pair& pair :
         {Pair{"coin/fragment", coin, fragment}, Pair{"coin/gap", coin, gap}, Pair{"fragment/gap", fragment, gap}})
      EXPECT_GE(Distance(Seen(pair.a, v), Seen(pair.b, v)), kApart) << v.name << ", " << pair.what;
}

// Each chapter's three shields and its boss.
INSTANTIATE_TEST_SUITE_P(Chapters, ColourVisionTest, ::testing::Values(0, 4, 9, 10, 11, 15, 19, 20, 21, 27, 34, 35),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param);
                         });

}  // namespace
