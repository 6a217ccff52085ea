// A world's 2D physics: bodies, swept triggers and contacts (see PhysicsSystem2D.h).
#include "physics/PhysicsSystem2D.h"

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/Angles.h"
#include "core/Log.h"
#include "core/Ref.h"
#include "physics/Box2DShapes.h"
#include "physics/Collider2D.h"
#include "physics/Rigidbody2D.h"

namespace engine {
namespace {
// The largest turn one time-of-impact search covers: larger turns are searched in parts, since
// the search can miss a brief touch in the middle of a large turn.
constexpr float kMaxTurnPerSearch = 5.0f * kDegToRad;
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();

struct Pose {
  b2Vec2 p{0, 0};
  float angle = 0;  // radians, not wrapped
};

// How a collider's frame moved between two steps: the point `localCenter` of the frame goes
// straight from c0 to c1 while the frame turns from a0 to a1. A pure turn about a point (a
// shield ring turning about its centre) is expressed exactly by taking that point as
// localCenter, which then stays put.
struct Motion {
  b2Vec2 localCenter{0, 0};
  b2Vec2 c0{0, 0}, c1{0, 0};
  float a0 = 0, a1 = 0;

  b2Transform At(float t) const {
    b2Transform xf;
    xf.q.Set(a0 + (a1 - a0) * t);
    xf.p = (1.0f - t) * c0 + t * c1 - b2Mul(xf.q, localCenter);
    return xf;
  }
  b2Sweep Part(float t0, float t1) const {
    b2Sweep s;
    s.localCenter = localCenter;
    s.c0 = (1.0f - t0) * c0 + t0 * c1;
    s.c = (1.0f - t1) * c0 + t1 * c1;
    s.a0 = a0 + (a1 - a0) * t0;
    s.a = a0 + (a1 - a0) * t1;
    s.alpha0 = 0;
    return s;
  }
  bool Moves() const { return c0 != c1 || a0 != a1; }
  float Turn() const { return std::fabs(a1 - a0); }
};

Motion MakeMotion(const Pose& from, const Pose& to) {
  Motion m;
  double delta = std::remainder(static_cast<double>(to.angle) - from.angle, 2.0 * std::numbers::pi);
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

bool Finite(const Pose& p) { return std::isfinite(p.p.x) && std::isfinite(p.p.y) && std::isfinite(p.angle); }

Pose PoseOf(const Object& o) {
  const Vec3 p = o.Position();
  return {b2Vec2(p.x, p.y), o.WorldRotationZ() * kDegToRad};
}
}  // namespace

// What the system keeps for one collider.
struct ColliderState {
  Collider2D* collider = nullptr;
  uint64_t id = 0;
  int32 proxy = b2_nullNode;
  std::vector<float> key;
  Vec2 scale{std::numeric_limits<float>::quiet_NaN(), 0};
  Box2DShapes shapes;
  bool hasPrevious = false;
  Pose previous, current;
  Motion motion;
  int parts = 1;  // time-of-impact searches the sweep is cut into
  b2AABB bounds;  // of the whole sweep
  bool live = false;
  bool warned = false;
  Rigidbody2D* body = nullptr;
  uint64_t teleportedStep = kNever;
};

struct PhysicsSystem2D::Impl {
  explicit Impl(World& w) : world(w), box2d(b2Vec2(0.0f, -9.81f)) { box2d.SetAllowSleeping(false); }

  struct Contact {
    Ref<Collider2D> a, b;
    float t = 0;
  };
  struct Delivery {
    const Object* objectA = nullptr;
    const Object* objectB = nullptr;
    Motion motionA, motionB;
    float t = 0;
  };

  World& world;
  b2World box2d;
  b2DynamicTree tree;
  std::vector<std::unique_ptr<ColliderState>> colliders;  // in order of registration
  std::vector<Rigidbody2D*> bodies;
  std::set<std::pair<uint64_t, uint64_t>> touching;  // pairs overlapping at the last step
  uint64_t nextId = 1;
  uint64_t step = 0;
  const Delivery* delivering = nullptr;

  void StepBodies(float dt);
  void Prepare(ColliderState& s);
  static bool Interacts(const ColliderState& a, const ColliderState& b);
  static bool Overlaps(const ColliderState& a, const Pose& pa, const ColliderState& b, const Pose& pb);
  static bool FirstTouch(const ColliderState& a, const ColliderState& b, bool endOverlap, float* t);
  void Deliver(const std::vector<Contact>& contacts);
  void Notify(Collider2D& self, Collider2D& other);
};

PhysicsSystem2D::PhysicsSystem2D(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsSystem2D::~PhysicsSystem2D() {
  for (auto& s : impl_->colliders) {
    s->collider->system_ = nullptr;
    s->collider->state_ = nullptr;
  }
  for (Rigidbody2D* b : impl_->bodies) {
    b->system_ = nullptr;
    b->body_ = nullptr;  // freed with the Box2D world
  }
}

Vec2 PhysicsSystem2D::Gravity() const {
  const b2Vec2 g = impl_->box2d.GetGravity();
  return {g.x, g.y};
}
void PhysicsSystem2D::SetGravity(Vec2 g) { impl_->box2d.SetGravity(b2Vec2(g.x, g.y)); }
b2World& PhysicsSystem2D::Box2DWorld() { return impl_->box2d; }
size_t PhysicsSystem2D::ColliderCount() const { return impl_->colliders.size(); }
size_t PhysicsSystem2D::BodyCount() const { return impl_->bodies.size(); }
uint64_t PhysicsSystem2D::StepCount() const { return impl_->step; }

void PhysicsSystem2D::Add(Collider2D* c) {
  if (c->system_) return;
  auto s = std::make_unique<ColliderState>();
  s->collider = c;
  s->id = impl_->nextId++;
  c->system_ = this;
  c->state_ = s.get();
  impl_->colliders.push_back(std::move(s));
}

void PhysicsSystem2D::Remove(Collider2D* c) {
  if (c->system_ != this || !c->state_) return;
  ColliderState* s = c->state_;
  if (s->proxy != b2_nullNode) impl_->tree.DestroyProxy(s->proxy);
  for (auto it = impl_->touching.begin(); it != impl_->touching.end();)
    it = (it->first == s->id || it->second == s->id) ? impl_->touching.erase(it) : std::next(it);
  auto& v = impl_->colliders;
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == s; }), v.end());
  c->system_ = nullptr;
  c->state_ = nullptr;
}

void PhysicsSystem2D::Add(Rigidbody2D* b) {
  if (std::find(impl_->bodies.begin(), impl_->bodies.end(), b) == impl_->bodies.end()) impl_->bodies.push_back(b);
}

void PhysicsSystem2D::Remove(Rigidbody2D* b) {
  auto& v = impl_->bodies;
  v.erase(std::remove(v.begin(), v.end(), b), v.end());
}

void PhysicsSystem2D::Teleport(Object& object) {
  for (Collider2D* c : object.GetComponentsInChildren<Collider2D>(true)) {
    ColliderState* s = c->system_ == this ? c->state_ : nullptr;
    if (!s) continue;
    s->previous = PoseOf(c->GetObject());
    s->hasPrevious = true;
    if (impl_->delivering) s->teleportedStep = impl_->step;
  }
}

Vec3 PhysicsSystem2D::ContactPosition(const Object& object) const {
  const Vec3 now = object.Position();
  const Impl::Delivery* d = impl_->delivering;
  if (!d) return now;
  // The object carries one of the two colliders, itself or on an object below it.
  const Object* carrier = nullptr;
  const Motion* motion = nullptr;
  if (d->objectA->IsDescendantOf(&object))
    carrier = d->objectA, motion = &d->motionA;
  else if (d->objectB->IsDescendantOf(&object))
    carrier = d->objectB, motion = &d->motionB;
  if (!carrier) return now;
  const b2Transform xf = motion->At(d->t);
  const Vec3 c = carrier->Position();
  return {now.x + xf.p.x - c.x, now.y + xf.p.y - c.y, now.z};
}

float PhysicsSystem2D::ContactTime() const { return impl_->delivering ? impl_->delivering->t : -1.0f; }

// ---- the step -------------------------------------------------------------------------------

void PhysicsSystem2D::FixedStep(float dt) {
  Impl& m = *impl_;
  ++m.step;
  m.StepBodies(dt);

  for (auto& s : m.colliders) m.Prepare(*s);

  // Candidate pairs from the swept bounds, each pair once, in registration order.
  std::vector<Impl::Contact> contacts;
  std::set<std::pair<uint64_t, uint64_t>> nowTouching;
  std::vector<ColliderState*> found;
  struct Query {
    const b2DynamicTree* tree;
    std::vector<ColliderState*>* out;
    bool QueryCallback(int32 proxy) {
      out->push_back(static_cast<ColliderState*>(tree->GetUserData(proxy)));
      return true;
    }
  };
  for (auto& sp : m.colliders) {
    ColliderState& a = *sp;
    if (!a.live) continue;
    found.clear();
    Query q{&m.tree, &found};
    m.tree.Query(&q, a.bounds);
    std::sort(found.begin(), found.end(), [](auto* x, auto* y) { return x->id < y->id; });
    for (ColliderState* bp : found) {
      ColliderState& b = *bp;
      if (b.id <= a.id || !b.live || !b2TestOverlap(a.bounds, b.bounds) || !Impl::Interacts(a, b)) continue;
      const std::pair<uint64_t, uint64_t> key{a.id, b.id};
      const bool endOverlap = Impl::Overlaps(a, a.current, b, b.current);
      if (endOverlap) nowTouching.insert(key);
      if (m.touching.count(key)) continue;
      float t = 0;
      if (Impl::FirstTouch(a, b, endOverlap, &t))
        contacts.push_back({Ref<Collider2D>(a.collider), Ref<Collider2D>(b.collider), t});
    }
  }
  m.touching = std::move(nowTouching);
  for (auto& s : m.colliders)
    if (s->live) {
      s->previous = s->current;
      s->hasPrevious = true;
    }

  std::stable_sort(contacts.begin(), contacts.end(), [](const auto& x, const auto& y) { return x.t < y.t; });
  m.Deliver(contacts);
}

void PhysicsSystem2D::Impl::Prepare(ColliderState& s) {
  Collider2D& c = *s.collider;
  s.live = false;
  s.body = nullptr;
  if (c.IsActiveAndEnabled()) {
    Object& o = c.GetObject();
    const Vec3 ls = o.LossyScale();
    const Vec2 scale{ls.x, ls.y};
    std::vector<float> key;
    c.GeometryKey(key);
    if (key != s.key || !(scale == s.scale)) {
      std::vector<ColliderPiece> pieces;
      c.BuildPieces(scale, pieces);
      const size_t dropped = s.shapes.Build(pieces);
      // A shape scaled to nothing (a fragment animated out) is silent by design, not a fault.
      const bool visible = std::fabs(scale.x) > 1e-4f && std::fabs(scale.y) > 1e-4f;
      if (visible && (dropped > 0 || s.shapes.Empty()) && !s.warned) {
        s.warned = true;
        Log::Write(s.shapes.Empty() ? "Collider on '" + o.Path() + "' has no area: it touches nothing"
                                    : "Collider on '" + o.Path() + "': " + std::to_string(dropped) +
                                          " piece(s) too thin to collide were left out");
      }
      s.key = std::move(key);
      s.scale = scale;
    }
    s.current = PoseOf(o);
    s.live = !s.shapes.Empty() && Finite(s.current);
  }
  if (!s.live) {
    s.hasPrevious = false;
    if (s.proxy != b2_nullNode) tree.DestroyProxy(s.proxy);
    s.proxy = b2_nullNode;
    return;
  }
  s.body = c.AttachedRigidbody();
  s.motion = MakeMotion(s.hasPrevious ? s.previous : s.current, s.current);
  s.parts = std::max(1, static_cast<int>(std::ceil(s.motion.Turn() / kMaxTurnPerSearch)));

  // Bounds of the sweep: the shapes at the ends and between the parts, widened by how far a turn
  // bows outward between two of those poses.
  bool first = true;
  for (int k = 0; k <= s.parts; ++k) {
    const b2Transform xf = s.motion.At(static_cast<float>(k) / s.parts);
    for (const b2Shape* shape : s.shapes.All()) {
      b2AABB box;
      shape->ComputeAABB(&box, xf, 0);
      if (first)
        s.bounds = box;
      else
        s.bounds.Combine(box);
      first = false;
    }
  }
  float margin = b2_linearSlop;
  if (s.motion.Turn() > 0) {
    const b2Vec2 pivot = s.motion.c0;
    float reach = 0;
    for (b2Vec2 corner :
         {s.bounds.lowerBound, s.bounds.upperBound, b2Vec2(s.bounds.lowerBound.x, s.bounds.upperBound.y),
          b2Vec2(s.bounds.upperBound.x, s.bounds.lowerBound.y)})
      reach = std::max(reach, (corner - pivot).Length());
    margin += reach * (1.0f - std::cos(0.5f * s.motion.Turn() / s.parts));
  }
  s.bounds.lowerBound -= b2Vec2(margin, margin);
  s.bounds.upperBound += b2Vec2(margin, margin);
  if (s.proxy == b2_nullNode)
    s.proxy = tree.CreateProxy(s.bounds, &s);
  else
    tree.MoveProxy(s.proxy, s.bounds, s.current.p - (s.hasPrevious ? s.previous.p : s.current.p));
}

bool PhysicsSystem2D::Impl::Interacts(const ColliderState& a, const ColliderState& b) {
  if (!a.collider->isTrigger && !b.collider->isTrigger) return false;
  if (a.body && a.body == b.body) return false;
  const bool staticA = !a.body || a.body->bodyType == RigidbodyType2D::Static;
  const bool staticB = !b.body || b.body->bodyType == RigidbodyType2D::Static;
  return !(staticA && staticB);
}

bool PhysicsSystem2D::Impl::Overlaps(const ColliderState& a, const Pose& pa, const ColliderState& b, const Pose& pb) {
  const b2Transform xa(pa.p, b2Rot(pa.angle)), xb(pb.p, b2Rot(pb.angle));
  for (const b2Shape* sa : a.shapes.All())
    for (const b2Shape* sb : b.shapes.All())
      if (b2TestOverlap(sa, 0, sb, 0, xa, xb)) return true;
  return false;
}

// The first moment (0..1 of the step) at which the two colliders touch during their sweeps.
bool PhysicsSystem2D::Impl::FirstTouch(const ColliderState& a, const ColliderState& b, bool endOverlap, float* t) {
  if (!a.motion.Moves() && !b.motion.Moves()) {
    *t = 0;
    return endOverlap;
  }
  const int parts = std::max(a.parts, b.parts);
  float best = 2;
  for (const b2Shape* sa : a.shapes.All())
    for (const b2Shape* sb : b.shapes.All()) {
      b2TOIInput in;
      in.proxyA.Set(sa, 0);
      in.proxyB.Set(sb, 0);
      in.tMax = 1;
      for (int k = 0; k < parts; ++k) {
        const float t0 = static_cast<float>(k) / parts, t1 = static_cast<float>(k + 1) / parts;
        if (t0 >= best) break;
        in.sweepA = a.motion.Part(t0, t1);
        in.sweepB = b.motion.Part(t0, t1);
        b2TOIOutput out;
        b2TimeOfImpact(&out, &in);
        float hit = -1;
        if (out.state == b2TOIOutput::e_overlapped)
          hit = t0;
        else if (out.state == b2TOIOutput::e_touching)
          hit = t0 + (t1 - t0) * out.t;
        else if (out.state == b2TOIOutput::e_failed && b2TestOverlap(sa, 0, sb, 0, a.motion.At(t1), b.motion.At(t1)))
          hit = t1;
        if (hit >= 0) {
          best = std::min(best, hit);
          break;
        }
      }
    }
  if (best <= 1) {
    *t = best;
    return true;
  }
  *t = 1;
  return endOverlap;
}

void PhysicsSystem2D::Impl::Deliver(const std::vector<Contact>& contacts) {
  for (const Contact& c : contacts) {
    Collider2D* a = c.a.Get();
    Collider2D* b = c.b.Get();
    if (!a || !b || !a->state_ || !b->state_) continue;
    if (!a->IsActiveAndEnabled() || !b->IsActiveAndEnabled()) continue;
    if (a->state_->teleportedStep == step || b->state_->teleportedStep == step) continue;
    Delivery d{&a->GetObject(), &b->GetObject(), a->state_->motion, b->state_->motion, c.t};
    delivering = &d;
    // Both sides of one contact hear of it, even when the first side's handler hides its object.
    Notify(*a, *b);
    Notify(*b, *a);
    delivering = nullptr;
    // A handler that moved one of the two (a weapon stopped where it touched) decides from
    // where they are now whether the pair still overlaps, so the contact is not heard twice.
    if (!a->state_ || !b->state_) continue;
    const Pose pa = PoseOf(a->GetObject()), pb = PoseOf(b->GetObject());
    ColliderState& sa = *a->state_;
    ColliderState& sb = *b->state_;
    const auto moved = [](const Pose& x, const Pose& y) { return x.p != y.p || x.angle != y.angle; };
    if (moved(pa, sa.current) || moved(pb, sb.current)) {
      const std::pair<uint64_t, uint64_t> key{std::min(sa.id, sb.id), std::max(sa.id, sb.id)};
      if (Overlaps(sa, pa, sb, pb))
        touching.insert(key);
      else
        touching.erase(key);
    }
  }
}

// The components of the collider's object hear of the contact, and those of its rigid body's
// object when the body sits higher up.
void PhysicsSystem2D::Impl::Notify(Collider2D& self, Collider2D& other) {
  std::vector<Ref<Component>> targets;
  for (auto& comp : self.GetObject().Components()) targets.emplace_back(comp.get());
  if (Rigidbody2D* body = self.AttachedRigidbody(); body && body->ObjectPtr() != self.ObjectPtr())
    for (auto& comp : body->GetObject().Components()) targets.emplace_back(comp.get());
  for (auto& r : targets) {
    Component* comp = r.Get();
    if (!comp || !comp->IsActiveAndEnabled()) continue;
    world.Guard(comp, "OnTriggerEnter2D", [&] { comp->OnTriggerEnter2D(other); });
  }
}

// ---- rigid bodies ---------------------------------------------------------------------------

void PhysicsSystem2D::Impl::StepBodies(float dt) {
  if (bodies.empty()) return;
  struct Moving {
    Rigidbody2D* rb;
    b2Vec2 p;
    float a;
  };
  std::vector<Moving> moving;
  for (Rigidbody2D* rb : bodies) {
    b2Body* b = rb->Body();
    if (!b) continue;
    const bool active = rb->IsActiveAndEnabled();
    if (b->IsEnabled() != active) b->SetEnabled(active);
    if (!active) continue;
    const b2BodyType type = rb->bodyType == RigidbodyType2D::Dynamic     ? b2_dynamicBody
                            : rb->bodyType == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                                         : b2_staticBody;
    if (b->GetType() != type) {
      b->SetType(type);
      rb->appliedMass_ = -1;
    }
    if (rb->appliedMass_ != rb->mass) rb->RefreshMass();
    b->SetGravityScale(rb->gravityScale);
    b->SetLinearDamping(std::max(0.0f, rb->drag));
    b->SetAngularDamping(std::max(0.0f, rb->angularDrag));
    if (b->IsFixedRotation() != rb->freezeRotation) b->SetFixedRotation(rb->freezeRotation);
    // A move of the object from code (or by its parent) carries the body along.
    const Pose now = PoseOf(rb->GetObject());
    if (!Finite(now)) continue;
    if (!rb->wrote_ || b2DistanceSquared(now.p, b2Vec2(rb->writtenPosition_.x, rb->writtenPosition_.y)) > 1e-10f ||
        std::fabs(now.angle - rb->writtenAngle_) > 1e-6f)
      b->SetTransform(now.p, now.angle);
    rb->writtenPosition_ = {now.p.x, now.p.y};
    rb->writtenAngle_ = now.angle;
    rb->wrote_ = true;
    if (type != b2_staticBody) moving.push_back({rb, b->GetPosition(), b->GetAngle()});
  }
  box2d.Step(dt, 8, 3);
  for (const Moving& mv : moving) {
    b2Body* b = mv.rb->body_;
    if (!b) continue;
    const b2Vec2 p = b->GetPosition();
    const float a = b->GetAngle();
    if (p == mv.p && a == mv.a) continue;
    Object& o = mv.rb->GetObject();
    o.SetPosition({p.x, p.y, o.Position().z});
    Vec3 e = o.LocalEulerAngles();
    e.z += a / kDegToRad - o.WorldRotationZ();
    o.SetLocalEulerAngles(e);
    const Pose written = PoseOf(o);
    mv.rb->writtenPosition_ = {written.p.x, written.p.y};
    mv.rb->writtenAngle_ = written.angle;
  }
}

}  // namespace engine
