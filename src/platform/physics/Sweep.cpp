// Sweeps of shapes over a stretch of a step (see Sweep.h).
#include "physics/Sweep.h"

#include <box2d/b2_time_of_impact.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine {
namespace {
constexpr float kDegToRad = b2_pi / 180.0f;
// The largest turn one time-of-impact search covers.
constexpr float kMaxTurnPerSearch = 5.0f * kDegToRad;
}  // namespace

bool Finite(const Pose& p) { return std::isfinite(p.p.x) && std::isfinite(p.p.y) && std::isfinite(p.angle); }

b2Transform Motion::At(float t) const {
  b2Transform xf;
  xf.q.Set(a0 + (a1 - a0) * t);
  xf.p = (1.0f - t) * c0 + t * c1 - b2Mul(xf.q, localCenter);
  return xf;
}

b2Sweep Motion::Part(float t0, float t1) const {
  b2Sweep s;
  s.localCenter = localCenter;
  s.c0 = (1.0f - t0) * c0 + t0 * c1;
  s.c = (1.0f - t1) * c0 + t1 * c1;
  s.a0 = a0 + (a1 - a0) * t0;
  s.a = a0 + (a1 - a0) * t1;
  s.alpha0 = 0;
  return s;
}

float Motion::Turn() const { return std::fabs(a1 - a0); }

int Motion::Parts() const { return std::max(1, static_cast<int>(std::ceil(Turn() / kMaxTurnPerSearch))); }

Motion MakeMotion(const Pose& from, const Pose& to) {
  Motion m;
  double delta = std::remainder(static_cast<double>(to.angle) - from.angle, 2.0 * M_PI);
  m.a0 = from.angle;
  m.a1 = static_cast<float>(from.angle + delta);
  m.c0 = from.p;
  m.c1 = to.p;
  if (std::fabs(delta) > 1e-6) {
    // The fixed point c of the rigid move x -> R(delta) (x - p0) + p1: (I - R) c = p1 - R p0.
    const double cs = std::cos(delta), sn = std::sin(delta);
    const double rx = cs * from.p.x - sn * from.p.y, ry = sn * from.p.x + cs * from.p.y;
    const double bx = to.p.x - rx, by = to.p.y - ry;
    const double a = 1.0 - cs, det = 2.0 * (1.0 - cs);  // [[a, sn], [-sn, a]]
    const double cx = (a * bx - sn * by) / det, cy = (sn * bx + a * by) / det;
    const double dx = cx - from.p.x, dy = cy - from.p.y;
    if (std::isfinite(cx) && std::isfinite(cy) && dx * dx + dy * dy < 1e8) {
      const b2Vec2 pivot(static_cast<float>(cx), static_cast<float>(cy));
      m.c0 = m.c1 = pivot;
      m.localCenter = b2MulT(b2Rot(from.angle), pivot - from.p);
    }
  }
  return m;
}

bool Overlaps(const Shapes& a, const Pose& pa, const Shapes& b, const Pose& pb) {
  const b2Transform xa(pa.p, b2Rot(pa.angle)), xb(pb.p, b2Rot(pb.angle));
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
  const int parts = std::max(ma.Parts(), mb.Parts());
  float best = 2;
  for (const b2Shape* sa : a)
    for (const b2Shape* sb : b) {
      b2TOIInput in;
      in.proxyA.Set(sa, 0);
      in.proxyB.Set(sb, 0);
      in.tMax = 1;
      for (int k = 0; k < parts; ++k) {
        const float t0 = static_cast<float>(k) / parts, t1 = static_cast<float>(k + 1) / parts;
        if (t0 >= best) break;
        in.sweepA = ma.Part(t0, t1);
        in.sweepB = mb.Part(t0, t1);
        b2TOIOutput out;
        b2TimeOfImpact(&out, &in);
        float hit = -1;
        if (out.state == b2TOIOutput::e_overlapped)
          hit = t0;
        else if (out.state == b2TOIOutput::e_touching)
          hit = t0 + (t1 - t0) * out.t;
        else if (out.state == b2TOIOutput::e_failed && b2TestOverlap(sa, 0, sb, 0, ma.At(t1), mb.At(t1)))
          hit = t1;
        if (hit >= 0) {
          best = std::min(best, hit);
          break;
        }
      }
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
    margin += reach * (1.0f - std::cos(0.5f * motion.Turn() / parts));
  }
  bounds.lowerBound -= b2Vec2(margin, margin);
  bounds.upperBound += b2Vec2(margin, margin);
  return bounds;
}

}  // namespace engine
