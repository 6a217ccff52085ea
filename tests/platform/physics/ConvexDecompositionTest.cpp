// Splitting collider outlines into the convex pieces of at most 8 corners that collision accepts.
#include <gtest/gtest.h>

#include <cmath>

#include "physics/ConvexDecomposition.h"

#include "core/Angles.h"

using engine::ConvexDecomposition;
using engine::Vec2;

namespace {

// A fragment of a ring between two radii and two angles (degrees), outer arc then inner arc.
std::vector<Vec2> RingFragment(float inner, float outer, float from, float to, int arcPoints) {
  // Takes at least two arc points, since the step divides by arcPoints - 1. With from below to,
  // the corners run counter-clockwise, 2 * arcPoints of them.
  std::vector<Vec2> pts;
  const float k = engine::kDegToRad;
  for (int i = 0; i < arcPoints; ++i) {
    const float a = (from + (to - from) * i / (arcPoints - 1)) * k;
    pts.push_back({outer * std::cos(a), outer * std::sin(a)});
  }
  // Walks the inner arc backwards, from the end angle to the start, so the outline closes without
  // crossing itself.
  for (int i = arcPoints - 1; i >= 0; --i) {
    const float a = (from + (to - from) * i / (arcPoints - 1)) * k;
    pts.push_back({inner * std::cos(a), inner * std::sin(a)});
  }
  return pts;
}

std::vector<Vec2> Circle(int corners) {
  std::vector<Vec2> pts;
  for (int i = 0; i < corners; ++i) {
    // Dividing by corners, not corners - 1, stops one step short of the full turn, so the first
    // corner isn't repeated.
    const float a = 2 * engine::kPi * i / corners;
    pts.push_back({std::cos(a), std::sin(a)});
  }
  return pts;
}

struct Outline {
  const char* name;
  std::vector<Vec2> points;
  // An upper bound, not an exact count: a split into fewer pieces passes too.
  size_t maxPieces;
};

class SplitTest : public ::testing::TestWithParam<Outline> {};

TEST_P(SplitTest, PiecesAreConvexSmallAndCoverTheOutline) {
  const auto& points = GetParam().points;
  const auto pieces = ConvexDecomposition::Split(points, 8);
  ASSERT_FALSE(pieces.empty());
  EXPECT_LE(pieces.size(), GetParam().maxPieces);
  double area = 0;
  for (const auto& p : pieces) {
    EXPECT_LE(p.size(), 8u);
    EXPECT_GE(p.size(), 3u);
    EXPECT_TRUE(ConvexDecomposition::IsConvex(p));
    EXPECT_GT(ConvexDecomposition::SignedArea2(p), 0.0);  // counter-clockwise
    area += ConvexDecomposition::SignedArea2(p);
  }
  // A gap between pieces would lower the sum and an overlap would raise it. The outline's own area
  // needs fabs because the clockwise square's is negative, while the pieces' areas are positive.
  EXPECT_NEAR(area, std::fabs(ConvexDecomposition::SignedArea2(points)), 1e-4);
}

// The L has one reflex corner, (1, 1), so one cut gives 2 pieces. Cutting the 14-corner circle
// once puts both ends of the cut in each half: 14 + 2 = 16 corners, exactly two pieces of 8.
INSTANTIATE_TEST_SUITE_P(
    Outlines, SplitTest,
    ::testing::Values(Outline{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
                      Outline{"ClockwiseSquare", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
                      Outline{"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 2},
                      Outline{"RepeatedAndStraightCorners", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
                      // Every corner of the inner arc is reflex and needs a cut of its own: 4 cuts at best.
                      Outline{"RingFragment", RingFragment(1.6f, 2.0f, 0, 22.5f, 6), 5},
                      Outline{"LongRingFragment", RingFragment(1.6f, 2.0f, 0, 90, 16), 20},
                      Outline{"ConvexTooManyCorners", Circle(14), 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Corners on one line, too few corners and no corners each give an empty result, not a degenerate
// piece.
TEST(ConvexDecomposition, OutlineWithoutAreaGivesNoPiece) {
  EXPECT_TRUE(ConvexDecomposition::Split({{0, 0}, {1, 1}, {2, 2}}, 8).empty());
  EXPECT_TRUE(ConvexDecomposition::Split({{0, 0}, {1, 0}}, 8).empty());
  EXPECT_TRUE(ConvexDecomposition::Split({}, 8).empty());
}

}  // namespace
