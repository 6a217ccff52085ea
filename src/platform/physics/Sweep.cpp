// Sweeps of shapes over a stretch of a step (see Sweep.h).
#include "physics/Sweep.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "core/PortableTrig.h"

namespace engine {
namespace {
constexpr float kDegToRad = b2_pi / 180.0f;
// The largest turn between two poses at which the swept bounds are taken.
constexpr float kMaxTurnPerSearch = 5.0f * kDegToRad;
// How near the touch distance a search for the first touch must come.
constexpr float kTouchTolerance = 0.25f * b2_linearSlop;
// Steps of one search for the first touch; a search that has not converged by then reports the
// moment it reached.
constexpr int kMaxAdvances = 40;

// A rotation from the portable sine and cosine (b2Rot's own calls the C library's).
b2Rot rotation(float angle) {
  b2Rot q;
  SinCos(angle, &q.s, &q.c);
  return q;
}

// The distance between two shapes' cores (their radii left out).
float distance(const b2DistanceProxy& a, const b2Transform& xa, const b2DistanceProxy& b, const b2Transform& xb) {
  b2DistanceInput in;
  in.proxyA = a;
  in.proxyB = b;
  in.transformA = xa;
  in.transformB = xb;
  in.useRadii = false;
  b2SimplexCache cache;
  cache.count = 0;
  b2DistanceOutput out;
  b2Distance(&out, &cache, &in);
  return out.distance;
}

// How far any point of the shape can travel over the whole stretch: the move of the frame's
// centre plus the turn times the shape's reach from that centre.
float travel(const b2DistanceProxy& proxy, const Motion& m) {
  float reach = 0;
  for (int32 i = 0; i < proxy.m_count; ++i) reach = std::max(reach, (proxy.m_vertices[i] - m.localCenter).Length());
  return (m.c1 - m.c0).Length() + std::fabs(m.a1 - m.a0) * (reach + proxy.m_radius);
}

// The first moment in 0..1 at which two moving shapes touch, by conservative advancement: the
// shapes cannot meet before their distance, divided by the most they can close per unit of the
// stretch, has passed. Touching is Box2D's: cores as far apart as their radii less three slops.
// Only plain arithmetic, so every build finds the same moment.
bool firstTouchOfPair(const b2Shape* sa, const Motion& ma, const b2Shape* sb, const Motion& mb, float* t) {
  b2DistanceProxy a, b;
  a.Set(sa, 0);
  b.Set(sb, 0);
  const float touch = std::max(b2_linearSlop, a.m_radius + b.m_radius - 3.0f * b2_linearSlop);
  const float closing = travel(a, ma) + travel(b, mb);
  float at = 0;
  for (int i = 0; i < kMaxAdvances; ++i) {
    const float d = distance(a, ma.At(at), b, mb.At(at));
    if (d <= touch + kTouchTolerance) {
      *t = at;
      return true;
    }
    if (closing <= 0) return false;
    at += (d - touch) / closing;
    if (at > 1) return false;
  }
  *t = at;
  return true;
}
}  // namespace

b2Transform Motion::At(float t) const {
  b2Transform xf;
  xf.q = rotation(a0 + (a1 - a0) * t);
  xf.p = (1.0f - t) * c0 + t * c1 - b2Mul(xf.q, localCenter);
  return xf;
}

float Motion::Turn() const { return std::fabs(a1 - a0); }

int Motion::Parts() const { return std::max(1, static_cast<int>(std::ceil(Turn() / kMaxTurnPerSearch))); }

Motion MakeMotion(const Pose& from, const Pose& to) {
  Motion m;
  double delta = static_cast<double>(to.angle) - from.angle;
  if (std::fabs(delta) > M_PI) delta = std::remainder(delta, 2.0 * M_PI);  // the same when within a half turn
  m.a0 = from.angle;
  m.a1 = static_cast<float>(from.angle + delta);
  m.c0 = from.p;
  m.c1 = to.p;
  if (std::fabs(delta) > 1e-6) {
    // The fixed point c of the rigid move x -> R(delta) (x - p0) + p1: (I - R) c = p1 - R p0.
    double cs = 0, sn = 0;
    SinCos(delta, &sn, &cs);
    const double rx = cs * from.p.x - sn * from.p.y, ry = sn * from.p.x + cs * from.p.y;
    const double bx = to.p.x - rx, by = to.p.y - ry;
    const double a = 1.0 - cs, det = 2.0 * (1.0 - cs);  // [[a, sn], [-sn, a]]
    const double cx = (a * bx - sn * by) / det, cy = (sn * bx + a * by) / det;
    const double dx = cx - from.p.x, dy = cy - from.p.y;
    if (std::isfinite(cx) && std::isfinite(cy) && dx * dx + dy * dy < 1e8) {
      const b2Vec2 pivot(static_cast<float>(cx), static_cast<float>(cy));
      m.c0 = m.c1 = pivot;
      m.localCenter = b2MulT(rotation(from.angle), pivot - from.p);
    }
  }
  return m;
}

bool Overlaps(const Shapes& a, const Pose& pa, const Shapes& b, const Pose& pb) {
  const b2Transform xa(pa.p, rotation(pa.angle)), xb(pb.p, rotation(pb.angle));
  for (const b2Shape* sa : a)
    for (const b2Shape* sb : b)
      if (b2TestOverlap(sa, 0, sb, 0, xa, xb)) return true;
  return false;
}

bool FirstTouch(const Shapes& a, const Motion& ma, const Shapes& b, const Motion& mb, float* t) {
  if (!ma.Moves() && !mb.Moves()) {
    const b2Transform xa = ma.At(1), xb = mb.At(1);
    for (const b2Shape* sa : a)
      for (const b2Shape* sb : b)
        if (b2TestOverlap(sa, 0, sb, 0, xa, xb)) {
          *t = 0;
          return true;
        }
    return false;
  }
  float best = 2;
  for (const b2Shape* sa : a)
    for (const b2Shape* sb : b) {
      float hit = 0;
      if (firstTouchOfPair(sa, ma, sb, mb, &hit)) best = std::min(best, hit);
    }
  if (best > 1) return false;
  *t = best;
  return true;
}

b2AABB SweptBounds(const b2AABB& local, const Motion& motion) {
  const int parts = motion.Parts();
  const b2Vec2 corners[4] = {local.lowerBound, local.upperBound, b2Vec2(local.lowerBound.x, local.upperBound.y),
                             b2Vec2(local.upperBound.x, local.lowerBound.y)};
  b2AABB bounds;
  bounds.lowerBound = bounds.upperBound = b2Mul(motion.At(0), corners[0]);
  for (int k = 0; k <= parts; ++k) {
    const b2Transform xf = motion.At(static_cast<float>(k) / parts);
    for (const b2Vec2& c : corners) {
      const b2Vec2 p = b2Mul(xf, c);
      bounds.lowerBound = b2Min(bounds.lowerBound, p);
      bounds.upperBound = b2Max(bounds.upperBound, p);
    }
  }
  float margin = b2_linearSlop;
  if (motion.Turn() > 0) {
    const b2Vec2 pivot = motion.c0;
    float reach = 0;
    for (b2Vec2 corner : {bounds.lowerBound, bounds.upperBound, b2Vec2(bounds.lowerBound.x, bounds.upperBound.y),
                          b2Vec2(bounds.upperBound.x, bounds.lowerBound.y)})
      reach = std::max(reach, (corner - pivot).Length());
    margin += reach * (1.0f - Cos(0.5f * motion.Turn() / parts));
  }
  bounds.lowerBound -= b2Vec2(margin, margin);
  bounds.upperBound += b2Vec2(margin, margin);
  return bounds;
}

}  // namespace engine
