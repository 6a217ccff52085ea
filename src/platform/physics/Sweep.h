// The sweeps of the trigger contacts (engine-internal): how a collider's frame moves over one
// stretch of a physics step, and the first moment two sets of shapes touch while moving so.
#pragma once
#include <box2d/box2d.h>

#include <cmath>
#include <vector>

namespace engine {

struct Pose {
  b2Vec2 p{0, 0};
  float angle = 0;  // radians, not wrapped
};
inline bool operator==(const Pose& a, const Pose& b) { return a.p == b.p && a.angle == b.angle; }
inline bool Finite(const Pose& p) { return std::isfinite(p.p.x) && std::isfinite(p.p.y) && std::isfinite(p.angle); }

// How a collider's frame moves over a stretch: the point `localCenter` of the frame goes straight
// from c0 to c1 while the frame turns from a0 to a1. A pure turn about a point (a shield ring
// turning about its centre) is expressed exactly by taking that point as localCenter, which then
// stays put.
struct Motion {
  b2Vec2 localCenter{0, 0};
  b2Vec2 c0{0, 0}, c1{0, 0};
  float a0 = 0, a1 = 0;

  b2Transform At(float t) const;
  bool Moves() const { return c0 != c1 || a0 != a1; }
  float Turn() const;
  // Stretches the turn is cut into for its bounds: a turned box bows out between its poses.
  int Parts() const;
};

// The rigid move from one pose to the next, as a turn about its fixed point when it turns.
Motion MakeMotion(const Pose& from, const Pose& to);

using Shapes = std::vector<const b2Shape*>;

bool Overlaps(const Shapes& a, const Pose& pa, const Shapes& b, const Pose& pb);
// The first moment (0..1 of the stretch) at which the shapes touch while moving; false when
// they do not.
bool FirstTouch(const Shapes& a, const Motion& ma, const Shapes& b, const Motion& mb, float* t);
// Bounds of shapes whose box in their own frame is `local`, over the whole stretch: the turned box
// at the poses searched, widened by how far a turn bows outward between them.
b2AABB SweptBounds(const b2AABB& local, const Motion& motion);

}  // namespace engine
