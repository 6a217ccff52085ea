// Frames drawn headless: the world through the camera in sorting order, tints, armature parts and
// particles, the canvases with images, fill amounts and text, letterboxing, screenshots as PNG
// files of the frame's size.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>

#include "BackendFixture.h"
#include "render/Camera.h"
#include "render/Renderer.h"

using namespace backendtest;

namespace {

// Draws small scenes with a headless backend and checks the pixels read back. A test opens a
// backend with a fresh world, spawns objects from JSON, steps frames and samples the result; art
// and animations written by a test must be on disk before the spawn that names them. World points
// become pixels through WorldPixel, which assumes the default camera and a view that fills the
// output, and canvas points go through the renderer's own mapping. Colours are compared with a
// tolerance, since blending and smoothed edges shift them a little.
const Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255};

// Width and height from a PNG file's header.
std::pair<int, int> PngSize(const std::string& path) {
  // A PNG opens with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type, so
  // width and height lie at bytes 16 and 20, high byte first. A file that is missing, shorter than
  // 24 bytes or without the letters PNG gives -1 by -1, which matches no real size.
  std::ifstream in(path, std::ios::binary);
  unsigned char h[24] = {};
  in.read(reinterpret_cast<char*>(h), 24);
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {-1, -1};
  auto be = [&](int i) { return h[i] << 24 | h[i + 1] << 16 | h[i + 2] << 8 | h[i + 3]; };
  return {be(16), be(20)};
}

using FrameTest = BackendTest;

TEST_F(FrameTest, WorldSpritesDrawAtTheirPlaceInSortingOrderWithTheVFxLayerOnTop) {
  auto& w = Open();
  // The squares are one unit wide and overlap in pairs: red and blue near x = 0, green and white
  // from x = 3 to 3.5. Red is listed before blue, so its place on top comes from the sorting order
  // and not from the order of creation. Green has the lower order of its pair, -10 against 10, and
  // can win only through its layer.
  w.Spawn(R"({ "objects": [
    { "name": "Top", "position": [0, 0], "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/red" }, "sortingOrder": 5 } ] },
    { "name": "Under", "position": [0.5, 0], "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/blue" }, "sortingOrder": 1 } ] },
    { "name": "Effect", "layer": "VFx", "position": [3, 0], "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/green" }, "sortingOrder": -10 } ] },
    { "name": "Body", "position": [3.5, 0], "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/white" }, "sortingOrder": 10 } ] },
    { "name": "Turned", "position": [-3, 5], "rotation": [0, 0, 45], "scale": [2, 0.25, 1],
      "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/white" }, "color": "#ff0000" } ] }
  ] })");
  Frame();
  auto [cx, cy] = WorldPixel(0, 0);
  EXPECT_TRUE(Near(At(cx, cy), kRed));  // red over blue where they overlap
  auto [bx, by] = WorldPixel(0.85f, 0);
  EXPECT_TRUE(Near(At(bx, by), kBlue));  // blue where only blue is
  auto [gx, gy] = WorldPixel(3.25f, 0);
  EXPECT_TRUE(Near(At(gx, gy), kGreen));  // the effect over a higher order
  auto [ox, oy] = WorldPixel(0, 1);
  EXPECT_FALSE(Near(At(ox, oy), kRed));  // a unit square ends half a unit up
  // Turned by 45 degrees and stretched: tinted red along the diagonal, nothing across it.
  auto [dx, dy] = WorldPixel(-3 + 0.6f, 5 + 0.6f);
  // The bar is 2 long and 0.25 thick. This point lies about 0.85 from its centre along the turned
  // length, inside the half length of 1.
  EXPECT_TRUE(Near(At(dx, dy), kRed, 40));
  // The same 0.85 measured across the bar, far beyond its half thickness of 0.125; a turn in the
  // wrong direction would put red here.
  auto [ex, ey] = WorldPixel(-3 + 0.6f, 5 - 0.6f);
  EXPECT_FALSE(Near(At(ex, ey), kRed, 40));
  EXPECT_EQ(_backend->GetRenderer().Stats().worldSprites, 5);
}

TEST_F(FrameTest, TheAnimatorsTintArmaturePartsAndParticlesAreDrawn) {
  // The clip holds one blue key, so a white sprite turns blue only if the animator's colour
  // reaches the drawing.
  Write("anim/Flash",
        R"({ "clips": [ { "name": "Red", "length": 1, "color": [ { "time": 0, "value": [0, 0, 1, 1] } ] } ],
                           "states": [ { "name": "Red", "clip": "Red", "loop": true } ] })");
  // The part hangs on a bone 2 units above the root. With the object at (2, 0), its green square
  // belongs at (2, 2).
  Write("armatures/Block",
        R"({ "bones": [ { "name": "Root" }, { "name": "Top", "parent": "Root", "position": [0, 2] } ],
                                "parts": [ { "name": "Top", "bone": "Top", "sprite": "green", "order": 1 } ],
                                "animations": [ { "name": "Idle", "duration": 1 } ] })");
  auto& w = Open();
  w.Spawn(R"({ "objects": [
    { "name": "Tinted", "position": [-3, 0], "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/white" } },
                                                          { "type": "Animator", "Controller": { "asset": "anim/Flash" } } ] },
    { "name": "Enemy", "position": [2, 0], "components": [ { "type": "Armature", "Data": { "asset": "armature/Block" } } ] },
    { "name": "Sparks", "position": [0, -5], "components": [ { "type": "ParticleSystem", "burst": 20, "speedMin": 0, "speedMax": 0,
                                                              "lifetime": 10, "sizeStart": 1, "sizeEnd": 1 } ] }
  ] })");
  Frame(2);
  auto [tx, ty] = WorldPixel(-3, 0);
  EXPECT_TRUE(Near(At(tx, ty), kBlue));
  auto [ax, ay] = WorldPixel(2, 2);
  EXPECT_TRUE(Near(At(ax, ay), kGreen));
  // With no speed and a lifetime of 10, the whole burst is still alive and lies at the emitter.
  EXPECT_EQ(_backend->GetRenderer().Stats().particles, 20);
  auto [px, py] = WorldPixel(0, -5);
  EXPECT_GT(At(px, py).r, 200);  // the soft white dot at the emitter
}

TEST_F(FrameTest, CanvasImagesFillAndTextDrawOverTheWorld) {
  auto& w = Open();
  w.Spawn(R"({ "objects": [
    { "name": "Back", "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/white" } } ], "scale": [20, 30, 1] },
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Bar", "rect": { "anchor": [0.5, 0.5], "size": [800, 100], "position": [0, 600] },
        "components": [ { "type": "Image", "color": "#0000ff", "imageType": "Filled", "fillAmount": 0.5 } ] },
      { "name": "Panel", "rect": { "anchor": [0.5, 0.5], "size": [800, 300], "position": [0, -200] },
        "components": [ { "type": "Image", "sprite": { "asset": "sprite/green" } } ] },
      { "name": "Title", "rect": { "anchor": [0.5, 0.5], "size": [800, 300], "position": [0, -200] },
        "components": [ { "type": "Text", "text": "GAPSTRIKE", "fontSize": 120, "bold": true, "color": "#ff0000" } ] }
    ] } ] })");
  Frame();
  auto& r = _backend->GetRenderer();
  // Samples the frame at a canvas point. Canvas coordinates have y pointing up and their centre at
  // (540, 960), so an offset from the centre can be written just as in the scene's positions.
  auto px = [&](float cx, float cy) {
    const engine::Vec2 o = r.CanvasToOutput({cx, cy});
    return At(static_cast<int>(o.x), static_cast<int>(o.y));
  };
  // The bar is 800 wide around x = 540 and spans 140 to 940. Half filled, it is blue up to 540, so
  // x = 240 is inside the fill and x = 840 is not.
  EXPECT_TRUE(Near(px(540 - 300, 960 + 600), kBlue));   // the filled left half
  EXPECT_TRUE(Near(px(540 + 300, 960 + 600), kWhite));  // the empty right half shows the world
  EXPECT_TRUE(Near(px(540 - 390, 960 - 200), kGreen));  // the panel, left of the text
  // The title's letters: red pixels inside its rectangle, none outside it.
  int red = 0;
  // Goes over the whole frame, as a letter drawn in the wrong place could be anywhere. Nothing
  // else in the scene is red, and the wide tolerance also takes in softened letter edges.
  for (int y = 0; y < _backend->OutputHeight(); ++y)
    for (int x = 0; x < _backend->OutputWidth(); ++x)
      if (Near(At(x, y), kRed, 60)) {
        const engine::Vec2 c = r.OutputToCanvas({static_cast<float>(x), static_cast<float>(y)});
        // The title's rectangle is 800 by 300 around (540, 760), that is x from 140 to 940 and y
        // from 610 to 910.
        EXPECT_TRUE(c.x > 140 && c.x < 940 && c.y > 960 - 350 && c.y < 960 - 50) << c.x << "," << c.y;
        ++red;
      }
  // Makes sure that letters were found at all; the check inside the loop would also pass with no
  // text drawn.
  EXPECT_GT(red, 1000);
  EXPECT_EQ(r.Stats().labels, 1);
}

TEST_F(FrameTest, ButtonsShowAPressedLookAndADimmedLookWhenNotPressable) {
  auto& w = Open();
  w.Spawn(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "On", "rect": { "anchor": [0.5, 0.5], "size": [400, 200], "position": [0, 300] },
      "components": [ { "type": "Image", "sprite": { "asset": "sprite/white" } }, { "type": "Button" } ] },
    { "name": "Off", "rect": { "anchor": [0.5, 0.5], "size": [400, 200], "position": [0, -300] },
      "components": [ { "type": "Image", "sprite": { "asset": "sprite/white" } }, { "type": "Button", "interactable": false } ] }
  ] } ] })");
  auto& r = _backend->GetRenderer();
  // Brightness at the middle of a button, given its height above the canvas centre. The sprite is
  // white, so one colour channel is enough.
  auto shade = [&](float y) {
    const engine::Vec2 o = r.CanvasToOutput({540, 960 + y});
    return At(static_cast<int>(o.x), static_cast<int>(o.y)).r;
  };
  Frame();
  const int normal = shade(300), dimmed = shade(-300);
  EXPECT_GT(normal, 240);
  // Compared with the normal button in the same frame, so the test fixes a visible difference and
  // not an exact shade.
  EXPECT_LT(dimmed, normal - 40);
  w.Press({540, 960 + 300});
  Frame();
  EXPECT_LT(shade(300), normal - 30);  // pressed, for a moment
  Frame(30);
  EXPECT_GT(shade(300), 240);  // and back
}

TEST_F(FrameTest, AFocusedInputFieldShowsABlinkingCaretAfterItsText) {
  auto& w = Open();
  w.Spawn(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Field", "rect": { "anchor": [0.5, 0.5], "size": [600, 120] },
      "components": [ { "type": "Image", "color": "#ffffff" },
                      { "type": "InputField", "textComponent": { "object": "Canvas/Field/Text" } } ],
      "children": [ { "name": "Text", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-40, 0] },
                      "components": [ { "type": "Text", "alignment": "MiddleLeft", "fontSize": 60, "color": "#000000" } ] } ] } ] } ] })");
  // Dark pixels in the field's middle row: the caret, while it blinks on (the text is empty).
  auto darkInRow = [&] {
    // The field spans x from 240 to 840, and the scan keeps 10 units inside each end so that its
    // edges are not counted.
    int n = 0;
    auto& r = _backend->GetRenderer();
    const engine::Vec2 a = r.CanvasToOutput({250, 960}), b = r.CanvasToOutput({830, 960});
    for (int x = static_cast<int>(a.x); x < static_cast<int>(b.x); ++x) n += At(x, static_cast<int>(a.y)).r < 80;
    return n;
  };
  Frame();
  EXPECT_EQ(darkInRow(), 0);  // not focused: an empty white field
  w.Press({540, 960});        // focuses it
  Frame();
  Frame(20);  // into a half second with the caret shown
  int on = 0, off = 0;
  // Counts shown and hidden frames over a stretch instead of expecting a state at a given frame,
  // so the exact moment of the blink does not matter.
  for (int i = 0; i < 60; ++i) {
    Frame();
    (darkInRow() > 0 ? on : off)++;
  }
  EXPECT_GT(on, 10);   // it blinks: shown for part of the second...
  EXPECT_GT(off, 10);  // ...and hidden for the rest
}

TEST_F(FrameTest, AFramedSceneIsNotBlank) {
  // At 100 pixels per unit and a scale of 12.5, this picture covers 11.25 by 20 world units.
  Write("art/sky", R"({ "width": 90, "height": 160, "shapes": [
      { "type": "rect", "rect": [0, 0, 90, 160], "fill": { "linear": "vertical", "colors": ["#3a7bd5", "#f5c16c"] } },
      { "type": "circle", "center": [45, 120], "radius": 30, "fill": "#2e8b57", "outline": { "color": "#103020", "width": 3 } } ] })");
  auto& w = Open();
  w.Spawn(R"({ "objects": [ { "name": "Sky", "scale": [12.5, 12.5, 1], "position": [0, -1],
                              "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/sky" } } ] } ] })");
  Frame();
  std::set<uint32_t> colours;
  double sum = 0, sum2 = 0;
  for (uint32_t p : _pixels) {
    // The mask drops the alpha byte, so pixels that differ only in alpha count as one colour.
    colours.insert(p & 0xFFFFFF);
    const Rgb c = Split(p);
    const double lum = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    sum += lum;
    sum2 += lum * lum;
  }
  const double n = static_cast<double>(_pixels.size());
  // The standard deviation of brightness: the root of the mean square less the squared mean. The
  // three weights add up to 1, so it is on the 0 to 255 scale, and a frame of one flat colour
  // gives 0.
  const double spread = std::sqrt(sum2 / n - (sum / n) * (sum / n));
  EXPECT_GT(colours.size(), 100u);  // a gradient and anti-aliased edges
  EXPECT_GT(spread, 15);
}

TEST_F(FrameTest, TheCamerasColourShowsWhereverTheArtLeavesTheViewUncovered) {
  auto& w = Open();
  w.Spawn(R"({ "objects": [
    { "name": "Camera", "position": [0, -1, 0], "components": [ { "type": "Camera", "backgroundColor": "#00ff00" } ] },
    { "name": "Square", "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/red" } } ] },
    { "name": "Backdrop", "scale": [30, 30, 1], "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/blue" }, "sortingOrder": -5 } ] }
  ] })");
  // Which objects are active, and the colours then expected at the world's origin and near the
  // output's top left corner.
  struct Case {
    const char* name;
    bool square, backdrop;
    Rgb centre, corner;
  };
  // The cases share one world and their order matters. The last repeats the first after a frame
  // fully covered by the backdrop, so pixels left over from that frame would show up as blue or
  // red instead of green.
  const Case cases[] = {
      {"nothing drawn", false, false, kGreen, kGreen},
      {"a square first", true, false, kRed, kGreen},
      {"a backdrop hiding the view", true, true, kRed, kBlue},
      {"the backdrop gone again", false, false, kGreen, kGreen},
  };
  auto [cx, cy] = WorldPixel(0, 0);
  // Both are looked up while still active, and the pointers are kept for the cases that switch
  // them off and on.
  engine::Object* square = w.world().Find("Square");
  engine::Object* backdrop = w.world().Find("Backdrop");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    square->SetActive(c.square);
    backdrop->SetActive(c.backdrop);
    Frame();
    EXPECT_TRUE(Near(At(cx, cy), c.centre));
    EXPECT_TRUE(Near(At(2, 2), c.corner));
  }
}

TEST_F(FrameTest, TheViewIsLetterboxedIntoOtherShapes) {
  struct Case {
    int w, h;
    engine::ViewInsets insets;  // a phone's notch and home bar
    engine::Renderer::Viewport view;
  };
  // Insets are given as top, right, bottom, left. A 9:16 view is fitted into what they leave and
  // centred there: 1000 wide leaves (1000 - 540) / 2 = 230 at each side. In the last case 600 - 30
  // gives a width of 570 and a height of 1013.33; of the 1100 rows below the top inset 86.67 are
  // spare, half of that is 43.33, and 100 + 43.33 is expected as 143. The offset is a whole pixel
  // while the size keeps its fraction.
  const Case cases[] = {{540, 960, {}, {0, 0, 540, 960}},
                        {1000, 960, {}, {230, 0, 540, 960}},
                        {540, 1200, {}, {0, 120, 540, 960}},
                        {540, 1200, {200, 0, 40, 0}, {0, 200, 540, 960}},
                        {600, 1200, {100, 30, 0, 0}, {0, 143, 570, 570.0f * 16 / 9}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " inset at the top " + std::to_string(c.insets.top));
    const auto v = engine::Renderer::Letterbox(c.w, c.h, c.insets);
    EXPECT_FLOAT_EQ(v.x, c.view.x);
    EXPECT_FLOAT_EQ(v.y, c.view.y);
    EXPECT_FLOAT_EQ(v.width, c.view.width);
    EXPECT_FLOAT_EQ(v.height, c.view.height);
  }
  // The backdrop (a picture that covers the view) is grown over the whole output; anything else
  // of the world is clipped to the view: the half of a red square beyond the view's left edge
  // (5.9 units from the centre at the default camera) is not drawn over the grown backdrop.
  auto& w = Open(1000, 960);
  w.Spawn(
      R"({ "objects": [ { "name": "Back", "scale": [30, 30, 1], "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/white" } } ] },
                       { "name": "Edge", "position": [-5.9, 0], "scale": [2, 2, 1], "components": [ { "type": "SpriteRenderer", "sprite": { "asset": "sprite/red" }, "sortingOrder": 1 } ] } ] })");
  Frame();
  // The output row of world height 0. WorldPixel would give a wrong column here, because it does
  // not add the 230 pixels of the left bar; the columns below are therefore written out.
  const int squareRow = static_cast<int>(std::lround((engine::Camera::kDefaultCentreY + engine::Camera::kDefaultSize) *
                                                     960 / (2 * engine::Camera::kDefaultSize)));
  EXPECT_TRUE(Near(At(100, 100), kWhite));  // the bars show the backdrop
  EXPECT_TRUE(Near(At(900, 800), kWhite));
  EXPECT_TRUE(Near(At(500, 480), kWhite));
  EXPECT_TRUE(Near(At(240, squareRow), kRed));    // inside the view
  // The view starts at column 230. The square reaches about a unit, some 45 pixels, further left,
  // so column 215 would be red without the clipping.
  EXPECT_TRUE(Near(At(215, squareRow), kWhite));  // beyond it
  // Canvas points map into the view and back.
  const engine::Vec2 o = _backend->GetRenderer().CanvasToOutput({0, 0});
  // The canvas origin is the view's bottom left corner, while output rows count downwards from the
  // top; hence 960 and not 0.
  EXPECT_FLOAT_EQ(o.x, 230);
  EXPECT_FLOAT_EQ(o.y, 960);
  // The middle of the view, 230 + 270 = 500 across and 480 down, maps back to the canvas centre.
  const engine::Vec2 c = _backend->GetRenderer().OutputToCanvas({500, 480});
  EXPECT_NEAR(c.x, 540, 0.01);
  EXPECT_NEAR(c.y, 960, 0.01);
}

TEST_F(FrameTest, AScreenshotIsAPngOfTheFrameSize) {
  auto& w = Open(360, 640);
  const std::string path = (_dir / "shot.png").string();
  // Has to come before the first step, since stepping the world is what draws a frame.
  EXPECT_THROW(_backend->SaveScreenshot(path), engine::BackendError);  // nothing drawn yet
  w.Step();
  _backend->SaveScreenshot(path);
  EXPECT_EQ(PngSize(path), (std::pair{360, 640}));
  try {
    // A missing folder is not created: saving fails, and the error carries the path.
    _backend->SaveScreenshot((_dir / "no-such-folder" / "shot.png").string());
    ADD_FAILURE() << "no error";
  } catch (const engine::BackendError& e) {
    EXPECT_NE(std::string(e.what()).find("no-such-folder/shot.png"), std::string::npos) << e.what();
  }
}

}  // namespace
