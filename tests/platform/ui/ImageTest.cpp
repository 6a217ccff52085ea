// Images: the fill amount stays within 0..1 however it is set, and what a filled or
// aspect-keeping image draws.
#include <gtest/gtest.h>

#include <memory>

#include "UiFixture.h"
#include "core/Assets.h"
#include "ui/Image.h"

using namespace engine;

namespace {

// The inputs cover both sides of the range, its two ends and a value inside it. The exact
// comparison means that 0.6 must come back unchanged, while -0.5 becomes 0 and 1.7 becomes 1.
TEST(ImageFill, AmountIsClampedToZeroToOne) {
  const std::pair<float, float> cases[] = {{-0.5f, 0}, {0, 0}, {0.6f, 0.6f}, {1, 1}, {1.7f, 1}};
  for (auto [given, kept] : cases) {
    Image img;
    img.fillAmount(given);
    EXPECT_EQ(img.fillAmount(), kept) << given;
  }
}

using ImageTest = uitest::UiTest;

TEST_F(ImageTest, AFillAmountOutOfRangeInADescriptionIsClampedToo) {
  // The amount arrives through the loader here, not through a setter call in the test, so 3 must
  // end up as 1 on that path as well.
  Load(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Bar", "components": [ { "type": "Image", "imageType": "Filled", "fillAmount": 3 } ] } ] } ] })");
  EXPECT_EQ(w.FindComponent<Image>("Bar")->fillAmount(), 1);
}

TEST(ImageQuad, FilledAndAspectKeepingImagesDrawPartOfTheirRectangle) {
  auto sprite = std::make_shared<Sprite>();
  sprite->width = 100;
  sprite->height = 50;
  // The rectangle is centred on the origin, x -200..200 and y -50..50. It is 4:1 while the sprite
  // is 2:1, so keeping the aspect must narrow it: 100 high gives 200 wide, starting at x -100.
  const UiRect local{-200, -50, 400, 100};
  struct Case {
    const char* what;
    ImageType type;
    FillMethod method;
    int origin;
    bool preserveAspect;
    ImageQuad expected;
  };
  // A quarter fill cuts the rectangle and the texture range together. From the right, 0.25 of 400
  // is 100 wide, so x starts at 200 - 100 = 100 and u runs 0.75..1.
  const Case cases[] = {
      {"simple", ImageType::Simple, FillMethod::Horizontal, 0, false, {local, 0, 0, 1, 1}},
      {"filled from the left",
       ImageType::Filled,
       FillMethod::Horizontal,
       0,
       false,
       {{-200, -50, 100, 100}, 0, 0, 0.25f, 1}},
      {"filled from the right",
       ImageType::Filled,
       FillMethod::Horizontal,
       1,
       false,
       {{100, -50, 100, 100}, 0.75f, 0, 1, 1}},
      {"filled from the bottom",
       ImageType::Filled,
       FillMethod::Vertical,
       0,
       false,
       {{-200, -50, 400, 25}, 0, 0, 1, 0.25f}},
      {"aspect kept", ImageType::Simple, FillMethod::Horizontal, 0, true, {{-100, -50, 200, 100}, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    Image img;
    img.sprite = sprite.get();
    img.imageType = c.type;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.preserveAspect = c.preserveAspect;
    // Set for the Simple cases too, whose expected quads still span the full 0..1 texture range:
    // the amount counts for Filled images only.
    img.fillAmount(0.25f);
    const ImageQuad q = img.Quad(local);
    EXPECT_EQ(q.rect, c.expected.rect) << c.what;
    EXPECT_FLOAT_EQ(q.u0, c.expected.u0) << c.what;
    EXPECT_FLOAT_EQ(q.v0, c.expected.v0) << c.what;
    EXPECT_FLOAT_EQ(q.u1, c.expected.u1) << c.what;
    EXPECT_FLOAT_EQ(q.v1, c.expected.v1) << c.what;
  }
}

}  // namespace
