// Shield on a small ring built for each test (real fragment machine and colliders, coin slots)
// beside a game controller in Play: rotation segments, gaps and their colliders, coins, the break
// and the reaction to the game's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <vector>

#include "GameFixture.h"
#include "anim/Animator.h"
#include "common/Math.h"
#include "physics/PolygonCollider2D.h"
#include "physics/Rigidbody2D.h"

namespace {

// Builds a small shield from a generated description and checks its turning, gaps, coins and break
// frame by frame. A test fills in a Ring, describe() turns it into JSON, and Build() spawns it and
// runs one frame so that the shield has started. The tests then move the game between states
// through the GameManager and read the result back from the shield, its fragments and their
// colliders. The fixture's shield pointer is null until it has been looked up after spawning, so
// the helpers may only be used from then on.
struct Ring {
  // Also the number of coin slots. The neighbour check for gaps counts on 8, where fragments 7 and
  // 0 touch.
  int pieces = 8;
  // Angles are in degrees, speed in degrees per second and gapChangeTime in seconds. minAngle can
  // be drawn, maxAngle cannot.
  int speed = 50, gapCount = 2, gapChangeTime = 7, coinCount = 1, minAngle = 45, maxAngle = 360;
  bool reversible = false;
  // Pasted into the description as it stands, so it must be a valid JSON array of LerpType
  // numbers.
  std::string curves = "[0]";
  bool coinsShown = false;  // the slots' own active flag in the description
};

std::string describe(const Ring& r) {
  // Three lists grow side by side, because the Shield component refers to its fragments and coins
  // by path while the objects themselves are written later, as its children.
  std::ostringstream pieces, coins, children;
  for (int i = 0; i < r.pieces; ++i) {
    pieces << (i ? ", " : "") << R"({ "object": "Shield/Fragment )" << i << R"(" })";
    coins << (i ? ", " : "") << R"({ "object": "Shield/Coin )" << i << R"(" })";
    // The middle of each fragment's share of the circle: 22.5, 67.5 and so on up to 337.5 degrees
    // for 8 pieces. Every collider has the same points, 3.45 to 3.95 out along its own x axis, so
    // this rotation alone spreads them round the ring.
    const double a = (i + 0.5) * 360.0 / r.pieces;
    children
        << R"({ "name": "Fragment )" << i << R"(", "tag": "Shield Fragment", "rotation": [0, 0, )" << a
        << R"(], "components": [ { "type": "ShieldFragment" }, { "type": "Animator", "Controller": { "asset": "anim/Fragment" } },
                 { "type": "PolygonCollider2D", "isTrigger": true, "points": [[3.45, -0.5], [3.95, -0.5], [3.95, 0.5], [3.45, 0.5]] } ] },
               { "name": "Coin )"
        << i << R"(", "tag": "Coin", "active": )" << (r.coinsShown ? "true" : "false")
        << R"(, "components": [ { "type": "Coin" } ] })" << (i + 1 < r.pieces ? ", " : "");
  }
  std::ostringstream d;
  // The controller's component is disabled, so the tests set the game's state by hand.
  d << R"({ "objects": [
      { "name": "Game Manager", "components": [ { "type": "GameManager", "enabled": false } ] },
      { "name": "Shield", "position": [0, 3.9, 0], "components": [ { "type": "Shield", "Speed": )"
    << r.speed << R"(, "GapCount": )" << r.gapCount << R"(, "GapChangeTime": )" << r.gapChangeTime
    << R"(, "CoinCount": )" << r.coinCount << R"(, "IsReversible": )" << (r.reversible ? "true" : "false")
    << R"(, "MinRotatingAngle": )" << r.minAngle << R"(, "MaxRotatingAngle": )" << r.maxAngle << R"(, "LerpTypes": )"
    << r.curves << R"(, "Pieces": [ )" << pieces.str() << R"( ], "Coins": [ )" << coins.str()
    << R"( ] } ], "children": [ )" << children.str() << R"( ] } ] })";
  return d.str();
}

class ShieldTest : public GameTest {
 protected:
  void Build(const Ring& r) {
    // Kept so that the tests can loop over the number of pieces they asked for.
    ring = r;
    tw->Spawn(describe(r), "shield.json");
    tw->Step(1, kFrame);
    s = tw->FindComponent<Shield>("Shield");
  }
  GameManager& gm() { return *GameManager::Instance; }
  engine::Object& piece(int i) { return *s->Pieces[static_cast<size_t>(i)]; }
  bool colliderOn(int i) { return piece(i).GetComponent<engine::PolygonCollider2D>()->Enabled(); }
  int coinsShown() {
    int n = 0;
    for (auto& c : s->Coins) n += c->ActiveSelf() ? 1 : 0;
    return n;
  }
  // The distinct segments seen at the end of each frame over `frames` frames.
  std::vector<Shield::Segment> Segments(int frames) {
    std::vector<Shield::Segment> out;
    for (int i = 0; i < frames; ++i) {
      const Shield::Segment& now = s->CurrentSegment();
      // Start, end and duration identify a segment. Its elapsed time is left out, since it changes
      // while the segment runs and would make every frame look like a new one.
      if (out.empty() ||
          !(out.back().start == now.start && out.back().end == now.end && out.back().duration == now.duration))
        out.push_back(now);
      tw->Step(1, kFrame);
    }
    return out;
  }
  Ring ring;
  Shield* s = nullptr;
};

TEST_F(ShieldTest, SegmentsWithoutReversalTurnTowardDecreasingAnglesForWholeSeconds) {
  Build({.speed = 60, .minAngle = 60, .maxAngle = 200});
  const auto segments = Segments(60 * 40);
  ASSERT_GE(segments.size(), 10u);
  for (const auto& seg : segments) {
    const float angle = seg.start.z - seg.end.z;
    EXPECT_GE(angle, 60);
    EXPECT_LT(angle, 200);
    // The duration is a whole-number division: a turn of 130 degrees at speed 60 lasts 2 s, not
    // 2.17. lround first recovers the whole angle from the float difference.
    EXPECT_FLOAT_EQ(seg.duration, static_cast<float>(static_cast<int>(std::lround(angle)) / 60));
    EXPECT_GE(seg.start.z, 0);
    EXPECT_LT(seg.start.z, 360);  // read back from the engine, not carried over unnormalised
  }
}

TEST_F(ShieldTest, ReversibleSegmentsTurnBothWays) {
  Build({.speed = 60, .minAngle = 60, .maxAngle = 120, .reversible = true});
  int up = 0, down = 0;
  for (const auto& seg : Segments(60 * 60)) (seg.end.z > seg.start.z ? up : down)++;
  EXPECT_GT(up, 3);
  EXPECT_GT(down, 3);
}

TEST_F(ShieldTest, AnglesBelowSpeedGiveZeroSecondSegmentsThatAreSkipped) {
  // At speed 50, angles from 45 to 49 divide to 0 s, while 100 gives 2 s. The shield has to move
  // on from the empty ones within the same frame.
  Build({.speed = 50, .minAngle = 45, .maxAngle = 360});
  const auto segments = Segments(60 * 30);
  ASSERT_GE(segments.size(), 3u);
  for (const auto& seg : segments) EXPECT_GE(seg.duration, 1) << "a 0 s segment was still running at a frame's end";
  EXPECT_GT(std::fabs(s->GetObject().EulerAngles().z), 0);
}

TEST_F(ShieldTest, TheAngleFollowsTheSegmentsCurve) {
  // The upper limit is excluded, so the angle can only be 120, which gives 2 s at speed 60. The 30
  // frames checked below therefore stay inside one segment.
  Build({.speed = 60, .minAngle = 120, .maxAngle = 121, .curves = "[3]"});
  const Shield::Segment seg = s->CurrentSegment();
  ASSERT_FLOAT_EQ(seg.duration, 2);
  for (int i = 0; i < 30; ++i) {
    const Shield::Segment& now = s->CurrentSegment();
    const float f = engine::Clamp01(Utils::Math::Interpolate(LerpType::EaseInOutQuad, now.elapsed / now.duration));
    // fmod keeps the sign, and this turn runs downward. From 0 degrees with f at 0.1 the result is
    // -12, which the next line turns into 348, the form the engine reports.
    float expected = std::fmod(now.start.z + (now.end.z - now.start.z) * f, 360.0f);
    if (expected < 0) expected += 360;
    EXPECT_NEAR(s->GetObject().EulerAngles().z, expected, 1e-3);
    tw->Step(1, kFrame);
  }
}

TEST_F(ShieldTest, GameOverStopsTheTurnWithinAFrameAndPlayStartsANewSegmentFromThere) {
  Build({.speed = 60, .gapChangeTime = 1, .minAngle = 200, .maxAngle = 300});
  tw->Step(20, kFrame);
  gm().State(GameState::GameOver);
  tw->Step(1, kFrame);
  const float stopped = s->GetObject().EulerAngles().z;
  const std::vector<int32_t> gaps = s->Gaps();
  // Long enough for two gap changes at one per second, so unchanged gaps mean something.
  tw->StepSeconds(2.5, kFrame);
  EXPECT_FLOAT_EQ(s->GetObject().EulerAngles().z, stopped);
  EXPECT_FALSE(s->CurrentSegment().running);
  EXPECT_EQ(s->Gaps(), gaps);  // the gap routine keeps its rhythm but changes nothing
  gm().State(GameState::Play);
  // No frame is run in between: the notification itself must start the new segment.
  EXPECT_TRUE(s->CurrentSegment().running);
  EXPECT_FLOAT_EQ(s->CurrentSegment().start.z, stopped);
}

TEST_F(ShieldTest, APlayNotificationBeforeTheFirstFrameRunsTwoTurnsSideBySide) {
  // Spawned without Build(), whose frame would let the shield start before the notifications
  // arrive.
  tw->Spawn(describe({}), "shield.json");
  s = tw->FindComponent<Shield>("Shield");
  gm().State(GameState::GameOver);
  gm().State(GameState::Play);  // as a restarted level's fresh shield hears it
  EXPECT_EQ(s->RotationRoutines(), 1);
  tw->Step(1, kFrame);
  // One turn came from the Play notification and the other from the shield's own start in its
  // first frame.
  EXPECT_EQ(s->RotationRoutines(), 2);
  gm().State(GameState::GameOver);
  tw->Step(2, kFrame);
  EXPECT_EQ(s->RotationRoutines(), 0);
}

TEST_F(ShieldTest, GapsAreNeverNeighboursOnTheRing) {
  Build({.gapCount = 2, .gapChangeTime = 1});
  std::set<std::vector<int32_t>> seen;
  for (int change = 0; change < 60; ++change) {
    std::vector<int32_t> gaps = s->Gaps();
    ASSERT_EQ(gaps.size(), 2u);
    const int d = std::abs(gaps[0] - gaps[1]);
    EXPECT_NE(d, 0);
    EXPECT_NE(d, 1);
    EXPECT_NE(d, 7) << "7 and 0 are neighbours";
    // Sorted so that the same pair in another order counts as one layout.
    std::sort(gaps.begin(), gaps.end());
    seen.insert(gaps);
    tw->StepSeconds(1, kFrame);
  }
  // Guards against a shield that keeps one valid layout and so passes every check above.
  EXPECT_GT(seen.size(), 5u);
}

TEST_F(ShieldTest, AGapBlocksUntilItsOutClipHasRunAndBlocksAgainAfterItsInClip) {
  Build({.gapCount = 1, .gapChangeTime = 2});
  const int gap = s->Gaps().at(0);
  // No fragment has been a gap yet, so none may be playing its way back in.
  for (int i = 0; i < ring.pieces; ++i) {
    auto* animator = piece(i).GetComponent<engine::Animator>();
    EXPECT_FALSE(animator->IsTriggerSet("In") || animator->CurrentState() == "In") << "fragment " << i;
  }
  // The fragment is already chosen as a gap, but its collider stays on while the Out clip runs,
  // past 0.25 s and ending before 0.35 s.
  EXPECT_TRUE(colliderOn(gap));
  tw->StepSeconds(0.25, kFrame);
  EXPECT_TRUE(colliderOn(gap));
  tw->StepSeconds(0.1, kFrame);
  EXPECT_FALSE(colliderOn(gap));
  for (int i = 0; i < ring.pieces; ++i)
    if (i != gap) {
      EXPECT_TRUE(colliderOn(i));
    }
  tw->StepSeconds(1.7, kFrame);  // the second change, at 2 s
  // The second change may pick the same fragment again; then it stays open and there is no return
  // to check.
  if (s->Gaps().at(0) != gap) {
    EXPECT_FALSE(colliderOn(gap));
    tw->StepSeconds(0.35, kFrame);
    EXPECT_TRUE(colliderOn(gap));
  }
}

// What the player sees and what the weapon meets agree: a fragment that blocks is drawn (nearly)
// opaque in every frame, through several gap changes, at the frame rates a window runs at.
class FragmentLookTest : public ShieldTest, public ::testing::WithParamInterface<float> {};

TEST_P(FragmentLookTest, AFragmentBlocksOnlyWhileItIsDrawnNearlyOpaque) {
  const float frame = GetParam();
  Build({.gapCount = 2, .gapChangeTime = 1});
  int opened = 0;
  for (double t = 0; t < 4.5; t += frame) {
    for (int i = 0; i < ring.pieces; ++i) {
      const float alpha = piece(i).GetComponent<engine::Animator>()->Tint().a;
      if (colliderOn(i)) {
        EXPECT_GE(alpha, 0.9f) << "fragment " << i << " blocks at " << t << " s";
      } else {
        // Counted so that the test cannot pass on a ring whose fragments never open.
        ++opened;
      }
    }
    tw->Step(1, frame);
  }
  EXPECT_GT(opened, 0);
}

// The long frames matter most: at 1/20 s a clip moves 50 ms at a time, so a collider switched a
// frame off would show clearly in the alpha.
INSTANTIATE_TEST_SUITE_P(FrameRates, FragmentLookTest, ::testing::Values(1.0f / 144, 1.0f / 60, 1.0f / 30, 1.0f / 20));

class CoinPlacementTest : public ShieldTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CoinPlacementTest, TheFirstFrameShowsExactlyCoinCountCoinsWhateverTheSlotsWere) {
  // With the slots shown, all 8 start active and 5 must be hidden; with them hidden, 3 must be
  // switched on.
  Build({.coinCount = 3, .coinsShown = GetParam()});
  EXPECT_EQ(coinsShown(), 3);
}

INSTANTIATE_TEST_SUITE_P(SlotsShownOrHidden, CoinPlacementTest, ::testing::Bool());

TEST_F(ShieldTest, EnemyDeadBreaksTheShieldAndStopsEverything) {
  Build({.gapCount = 2, .gapChangeTime = 1, .coinCount = 3});
  // By now the first gaps have opened, so the break meets both blocking and open fragments.
  tw->StepSeconds(0.5, kFrame);
  // Stands for a coin that is already gone when the shield breaks; the break must not bring it
  // back.
  s->Coins[0]->SetActive(false);
  gm().State(GameState::EnemyDead);
  EXPECT_EQ(coinsShown(), 0);
  std::vector<float> heights;
  for (int i = 0; i < ring.pieces; ++i) {
    EXPECT_FALSE(colliderOn(i));
    // The description gives the fragments no rigid body, so finding one shows that the break added
    // it.
    auto* body = piece(i).GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr) << "fragment " << i;
    EXPECT_FLOAT_EQ(body->gravityScale, 5);
    EXPECT_GT(body->Velocity().y, 0);
    EXPECT_NE(body->AngularVelocity(), 0);
    heights.push_back(piece(i).Position().y);
  }
  EXPECT_FALSE(s->CurrentSegment().running);
  const std::vector<int32_t> gaps = s->Gaps();
  const float angle = s->GetObject().EulerAngles().z;
  // Two more gap changes would fall due in this time. It also lets the fragments, thrown upward
  // first, drop below where they began.
  tw->StepSeconds(2, kFrame);
  EXPECT_EQ(s->Gaps(), gaps);
  EXPECT_FLOAT_EQ(s->GetObject().EulerAngles().z, angle);
  for (int i = 0; i < ring.pieces; ++i) {
    EXPECT_LT(piece(i).Position().y, heights[static_cast<size_t>(i)]) << "fragment " << i << " falls";
    EXPECT_FALSE(colliderOn(i));
  }
}

TEST_F(ShieldTest, ADisabledShieldHearsNoMoreOfTheGame) {
  Build({});
  // Compared with a count taken beforehand, because the shield need not be the only subscriber.
  const size_t subscribers = GameManager::GameStateChanged.Count();
  s->GetObject().SetActive(false);
  EXPECT_EQ(GameManager::GameStateChanged.Count(), subscribers - 1);
  gm().State(GameState::EnemyDead);
  // The break would have added a body to this fragment, so its absence shows that the shield did
  // not react.
  EXPECT_EQ(s->Pieces[0]->GetComponent<engine::Rigidbody2D>(), nullptr);
}

}  // namespace
