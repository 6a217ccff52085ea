// The vector painter: shapes cover the area they should, gradients reach their end colours,
// outlines sit on the edge, edges are anti-aliased, and bad recipes name what is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "render/SpriteRecipe.h"
#include "render/VectorPainter.h"

using namespace engine;

namespace {

// Paints small JSON recipes into memory and checks the pixels by area, by colour at chosen points
// and by error message. Recipe wraps shape text in a complete recipe, Paint parses and rasterises
// it, and the result is read here as pixels packed 0xAABBGGRR, row by row from the top. Expected
// areas come from geometry, and sample points are chosen well inside or outside a shape unless the
// edge itself is under test. The last two tests stop at parsing and paint nothing.
struct Painted {
  std::vector<uint32_t> px;
  int w = 0, h = 0;
  // Nothing checks the range, so x must stay within 0 to w - 1 and y within 0 to h - 1; an x of w
  // would quietly read the next row.
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  int Alpha(int x, int y) const { return static_cast<int>(At(x, y) >> 24); }
  int R(int x, int y) const { return static_cast<int>(At(x, y) & 0xFF); }
  int G(int x, int y) const { return static_cast<int>((At(x, y) >> 8) & 0xFF); }
  int B(int x, int y) const { return static_cast<int>((At(x, y) >> 16) & 0xFF); }
  // The covered area in pixels (alpha summed).
  double Coverage() const {
    double sum = 0;
    // A partly covered pixel counts for its share, so an anti-aliased edge adds up to the true
    // area instead of a whole number of pixels.
    for (uint32_t p : px) sum += (p >> 24) / 255.0;
    return sum;
  }
};

// The recipe keeps its own units; scale changes just the size of the target, and the painter fits
// the shapes to it. The pixel vector goes in empty and is filled by the painter.
Painted Paint(const std::string& json, float scale = 1) {
  const SpriteRecipe r = SpriteRecipe::FromJson(nlohmann::json::parse(json), "test.json");
  Painted p;
  p.w = VectorPainter::ScaledSize(r.width, scale);
  p.h = VectorPainter::ScaledSize(r.height, scale);
  VectorPainter::Paint(r, p.px, p.w, p.h);
  return p;
}

// The shapes text goes between the brackets unchanged, so it may hold several shapes parted by
// commas. The default 100 by 100 puts the centre at (50, 50), which many of the sample points rely
// on.
std::string Recipe(const std::string& shapes, int w = 100, int h = 100) {
  return R"({ "width": )" + std::to_string(w) + R"(, "height": )" + std::to_string(h) + R"(, "shapes": [ )" + shapes +
         " ] }";
}

constexpr double kPi = std::numbers::pi;

TEST(VectorPainter, AFilledCircleCoversItsAreaAtEveryScale) {
  for (float scale : {0.5f, 1.0f, 2.5f}) {
    SCOPED_TRACE(scale);
    const Painted p =
        Paint(Recipe(R"({ "type": "circle", "center": [50, 50], "radius": 30, "fill": "#ff0000" })"), scale);
    const double r = 30 * scale;
    // Allows one percent of the area: at scale 0.5 the radius is 15, the area about 707 and the
    // tolerance about 7.
    EXPECT_NEAR(p.Coverage(), kPi * r * r, kPi * r * r * 0.01);
    EXPECT_EQ(p.Alpha(p.w / 2, p.h / 2), 255);
    EXPECT_EQ(p.R(p.w / 2, p.h / 2), 255);
    EXPECT_EQ(p.Alpha(0, 0), 0);
    EXPECT_EQ(p.Alpha(p.w - 1, p.h - 1), 0);
  }
}

// The radius is not whole on purpose. On the middle row the edge falls near x = 19.7 and x = 80.3,
// so pixels 19 and 80 are each about 0.3 covered, an alpha near 76. With radius 30 the edge would
// lie almost on pixel borders and no pixel would count as partial.
TEST(VectorPainter, EdgesAreAntiAliased) {
  // A circle whose edge crosses pixels: some pixels on the edge are partly covered.
  const Painted p = Paint(Recipe(R"({ "type": "circle", "center": [50, 50], "radius": 30.3, "fill": "#ffffff" })"));
  int partial = 0;
  for (int x = 0; x < p.w; ++x) {
    const int a = p.Alpha(x, 50);
    if (a > 10 && a < 245) ++partial;
  }
  EXPECT_EQ(partial, 2);  // one on each side of the middle row
}

TEST(VectorPainter, ShapesCoverTheirExactArea) {
  struct Case {
    const char* name;
    std::string shape;
    double area;
  };
  // Areas worked by hand: the rounded rectangle loses the four corner pieces outside its radius 10
  // arcs, 4800 - 85.8 = about 4714; the triangle is 80 * 80 / 2. The copies start at x = 0, 20 and
  // 40 and the mirrored square lands at 90 to 100, so nothing overlaps and the areas simply add.
  const Case cases[] = {
      {"rectangle", R"({ "type": "rect", "rect": [10, 20, 50, 30], "fill": "#fff" })", 1500},
      {"rounded rectangle", R"({ "type": "rect", "rect": [10, 10, 80, 60], "radius": 10, "fill": "#fff" })",
       80 * 60 - (4 - kPi) * 100},
      {"triangle", R"({ "type": "polygon", "points": [[10, 90], [90, 90], [50, 10]], "fill": "#fff" })", 3200},
      {"ring", R"({ "type": "ring", "center": [50, 50], "radius": 40, "inner": 20, "fill": "#fff" })",
       kPi * (1600 - 400)},
      {"quarter ring",
       R"({ "type": "ring", "center": [50, 50], "radius": 40, "inner": 20, "from": 0, "to": 90, "fill": "#fff" })",
       kPi * (1600 - 400) / 4},
      {"ellipse", R"({ "type": "ellipse", "center": [50, 50], "radius": [40, 20], "fill": "#fff" })", kPi * 800},
      {"rectangle copies",
       R"({ "type": "rect", "rect": [0, 0, 10, 10], "fill": "#fff", "repeat": { "count": 3, "step": [20, 0] } })", 300},
      {"mirrored rectangle", R"({ "type": "rect", "rect": [0, 0, 10, 10], "fill": "#fff", "mirror": true })", 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(Paint(Recipe(c.shape)).Coverage(), c.area, c.area * 0.01);
  }
}

TEST(VectorPainter, ArcsRingsAndMirrorsPutPaintWhereTheySay) {
  // A quarter ring from 0 to 90 degrees lies up and to the right of its centre (y down).
  const Painted arc = Paint(Recipe(
      R"({ "type": "ring", "center": [50, 50], "radius": 40, "inner": 20, "from": 0, "to": 90, "fill": "#fff" })"));
  // This point is 20 right of and 20 above the centre, about 28 away and so between the radii 20
  // and 40. The next two are as far out but in other quarters, and the last is in the hole.
  EXPECT_EQ(arc.Alpha(70, 30), 255);
  EXPECT_EQ(arc.Alpha(30, 30), 0);
  EXPECT_EQ(arc.Alpha(70, 70), 0);
  EXPECT_EQ(arc.Alpha(50, 50), 0);
  // A full ring keeps its hole.
  const Painted ring =
      Paint(Recipe(R"({ "type": "ring", "center": [50, 50], "radius": 40, "inner": 20, "fill": "#fff" })"));
  EXPECT_EQ(ring.Alpha(50, 50), 0);
  EXPECT_EQ(ring.Alpha(50, 80), 255);
  // A mirrored shape appears on the other side too; a rotated one turns counter-clockwise.
  const Painted mirror =
      Paint(Recipe(R"({ "type": "rect", "rect": [5, 40, 10, 10], "fill": "#fff", "mirror": true })"));
  // The square spans x 5 to 15; mirrored about the middle of the picture it spans 85 to 95,
  // leaving the middle empty.
  EXPECT_EQ(mirror.Alpha(10, 45), 255);
  EXPECT_EQ(mirror.Alpha(90, 45), 255);
  EXPECT_EQ(mirror.Alpha(50, 45), 0);
  const Painted turned =
      Paint(Recipe(R"({ "type": "rect", "rect": [50, 45, 40, 10], "fill": "#fff", "rotate": 90, "about": [50, 50] })"));
  // The bar ran from x = 50 to 90. Turned about its left end it runs from y = 50 up to y = 10, and
  // the place it lay in before must be empty.
  EXPECT_EQ(turned.Alpha(50, 30), 255);  // the bar now points up
  EXPECT_EQ(turned.Alpha(70, 50), 0);
}

TEST(VectorPainter, GradientsReachTheirEndColours) {
  const Painted lin = Paint(Recipe(
      R"({ "type": "rect", "rect": [0, 0, 100, 100], "fill": { "linear": "vertical", "colors": ["#ff0000", "#0000ff"] } })"));
  // The first row lies just inside the gradient, not at its very start, so the limits leave a few
  // levels for that and for rounding.
  EXPECT_GE(lin.R(50, 0), 250);
  EXPECT_LE(lin.B(50, 0), 5);
  EXPECT_GE(lin.B(50, 99), 250);
  EXPECT_LE(lin.R(50, 99), 5);
  EXPECT_NEAR(lin.R(50, 50), 127, 4);  // half way
  EXPECT_NEAR(lin.B(50, 50), 127, 4);

  const Painted stops = Paint(Recipe(
      R"({ "type": "rect", "rect": [0, 0, 100, 100], "fill": { "linear": [[0, 0], [100, 0]], "stops": [[0, "#000000"], [0.25, "#ffffff"], [1, "#ffffff"]] } })"));
  EXPECT_LE(stops.R(0, 50), 5);
  // White is reached at a quarter of the way, so x = 30 is past it. Were the three stops spread
  // evenly instead of at their given places, this pixel would be only about 155.
  EXPECT_GE(stops.R(30, 50), 250);

  const Painted rad = Paint(Recipe(
      R"({ "type": "circle", "center": [50, 50], "radius": 50, "fill": { "radial": [50, 50], "radius": 50, "colors": ["#00ff00", "#ff00ff"] } })"));
  EXPECT_GE(rad.G(50, 50), 250);
  EXPECT_LE(rad.R(50, 50), 8);
  // Row 2 is about 47.5 from the centre, 95 percent of the radius, which gives red near 242 and
  // green near 13; hence the looser limits than at the centre.
  EXPECT_GE(rad.R(50, 2), 235);  // near the rim
  EXPECT_LE(rad.G(50, 2), 20);
}

// Half of the 6 wide outline lies on each side of radius 30, so along the middle row it covers x
// from 77 to 83. The samples sit inside that band, and x = 85 is clear of it.
TEST(VectorPainter, AnOutlineIsCentredOnTheEdgeOverTheFill) {
  const Painted p = Paint(Recipe(
      R"({ "type": "circle", "center": [50, 50], "radius": 30, "fill": "#ff0000", "outline": { "color": "#0000ff", "width": 6 } })"));
  // On the edge (x = 80) and within 3 pixels of it: outline colour, opaque.
  for (int x : {78, 79, 80, 81}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(p.Alpha(x, 50), 255);
    EXPECT_GE(p.B(x, 50), 250);
    EXPECT_LE(p.R(x, 50), 5);
  }
  EXPECT_GE(p.R(60, 50), 250);    // the fill inside
  EXPECT_EQ(p.Alpha(85, 50), 0);  // beyond the outline
  // A line is a stroke without fill.
  const Painted line =
      Paint(Recipe(R"({ "type": "line", "points": [[10, 50], [90, 50]], "width": 4, "color": "#ffffff" })"));
  EXPECT_EQ(line.Alpha(50, 49), 255);
  EXPECT_EQ(line.Alpha(50, 40), 0);
  // The body is 80 * 4 = 320, and two half discs of radius 2 add about 12.6.
  EXPECT_NEAR(line.Coverage(), 80 * 4 + kPi * 4, 20);  // round caps
}

// The order of the shapes matters: half opaque black over white gives about 128, while the alpha
// stays full because the white beneath is opaque.
TEST(VectorPainter, OpacityAndLaterShapesBlendOver) {
  const Painted p = Paint(Recipe(R"({ "type": "rect", "rect": [0, 0, 100, 100], "fill": "#ffffff" },
                                    { "type": "rect", "rect": [0, 0, 50, 100], "fill": "#000000", "opacity": 0.5 })"));
  EXPECT_EQ(p.Alpha(25, 50), 255);
  EXPECT_NEAR(p.R(25, 50), 128, 2);
  EXPECT_EQ(p.R(75, 50), 255);
}

TEST(SpriteRecipe, ReadsSizePivotAndBorder) {
  const SpriteRecipe r = SpriteRecipe::FromJson(
      nlohmann::json::parse(
          R"({ "width": 64, "height": 32, "pivot": [0.5, 0], "pixelsPerUnit": 64, "border": [8, 6, 8, 6],
           "shapes": [ { "type": "rect", "rect": [0, 0, 64, 32], "fill": "#336699" } ] })"),
      "x.json");
  EXPECT_EQ(r.width, 64);
  EXPECT_EQ(r.height, 32);
  EXPECT_EQ(r.pivot, (Vec2{0.5f, 0}));
  EXPECT_EQ(r.pixelsPerUnit, 64);
  // No field in the JSON asks for slicing; giving a border is what turns it on.
  EXPECT_TRUE(r.sliced);
  EXPECT_EQ(r.border[1], 6);
}

// Messages are matched as substrings, so a case may give just the part it cares about. Shapes are
// numbered from 0: the second circle is reported as shape 1, though the one before it is valid.
TEST(SpriteRecipe, BadRecipesNameTheFileTheShapeAndTheFault) {
  struct Case {
    std::string json;
    std::string message;
  };
  const Case cases[] = {
      {R"({ "height": 10, "shapes": [] })", "art/bad.json: missing \"width\""},
      {R"({ "width": 0, "height": 10, "shapes": [] })",
       "art/bad.json: \"width\" and \"height\" must be 1 to 4096 pixels"},
      {R"({ "width": 10, "height": 10 })", "missing \"shapes\""},
      {Recipe(R"({ "type": "blob" })"), "art/bad.json: shape 0 (blob): unknown shape type \"blob\""},
      {Recipe(
           R"({ "type": "circle", "center": [1, 1], "radius": 1, "fill": "#fff" }, { "type": "circle", "radius": 3, "fill": "#fff" })"),
       "shape 1 (circle): missing \"center\""},
      {Recipe(R"({ "type": "circle", "center": [1, 1], "radius": 1, "fill": "red" })"),
       "shape 0 (circle): a colour is \"#RRGGBB\", \"#RRGGBBAA\", \"#RGB\" or \"#RGBA\", not \"red\""},
      {Recipe(R"({ "type": "circle", "center": [1, 1], "radius": 1 })"), "a shape needs \"fill\" or \"outline\""},
      {Recipe(R"({ "type": "polygon", "points": [[0, 0], [1, 1]], "fill": "#fff" })"),
       "\"points\" needs 3 points or more"},
      {Recipe(R"({ "type": "ring", "center": [5, 5], "radius": 4, "inner": 5, "fill": "#fff" })"),
       "\"inner\" must be at least 0 and below \"radius\""},
      {Recipe(R"({ "type": "rect", "rect": [0, 0, 5, 5], "fill": { "linear": "vertical" } })"),
       "a gradient needs \"colors\" or \"stops\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      SpriteRecipe::FromJson(nlohmann::json::parse(c.json), "art/bad.json");
      // Reached when a bad recipe is accepted. It records the failure without throwing, so the
      // remaining cases still run; an exception of another type would escape and end the test.
      ADD_FAILURE() << "no error";
    } catch (const RecipeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
