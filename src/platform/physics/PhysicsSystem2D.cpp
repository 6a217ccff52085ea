// A world's 2D physics: bodies, swept triggers and contacts (see PhysicsSystem2D.h).
#include "physics/PhysicsSystem2D.h"

#include <box2d/box2d.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Angles.h"
#include "core/Log.h"
#include "core/PortableTrig.h"
#include "core/Ref.h"
#include "core/StateHash.h"
#include "core/Time.h"
#include "physics/Box2DShapes.h"
#include "physics/Collider2D.h"
#include "physics/ParentSpaces.h"
#include "physics/Placement.h"
#include "physics/Rigidbody2D.h"
#include "physics/Sweep.h"

namespace engine {
namespace {
constexpr uint64_t kNever = std::numeric_limits<uint64_t>::max();
// The frames a step's sweeps keep apart; more frames between two steps (a paused clock) fold
// into the last one.
constexpr size_t kMaxFrames = 32;
// The shape sets a collider keeps for the scales it met; more, and it begins again.
constexpr size_t kMaxShapeSets = 256;
// The sets the system keeps by their pieces for every collider; more, and it begins again.
constexpr size_t kMaxKnownShapes = 2048;

using Pair = std::pair<uint64_t, uint64_t>;

Pose PoseOf(const WorldPlacement& w) { return {b2Vec2(w.position.x, w.position.y), w.angle}; }
}  // namespace

// A collider's state in one frame of the stretch since the last step.
struct Keyframe {
  Pose pose;
  bool placed = false;                  // the object is active and its pose finite
  const Box2DShapes* shapes = nullptr;  // null: not solid (disabled, inactive, no area)
  uint64_t shapesVersion = 0;
};

// One stretch of a collider's sweep, from one frame to the next, in which it is solid.
struct Stretch {
  size_t frame = 0;  // the frame it leads to
  Motion motion;
  const Box2DShapes* shapes = nullptr;
};

// What the system keeps for one collider.
struct ColliderState {
  Collider2D* collider = nullptr;
  uint64_t id = 0;
  int32 proxy = b2_nullNode;
  Placement placement;
  Rigidbody2D* body = nullptr;
  uint64_t bodiesSeen = 0;  // the bodies' version `body` was found for (0: never)
  // The pieces for the world scale `scale` (`current`). Polygons, dear to build, are kept for each
  // scale met since the geometry last changed, by the scale's bits (an animation that scales a
  // collider plays the same scales each time it runs); circles only while current (`loose`, made
  // from `loosePieces`). Retired sets stay while this step's frames use them. A set never changes
  // once built, so colliders of the same pieces share one (Impl::knownShapes).
  std::unordered_map<uint64_t, std::shared_ptr<const Box2DShapes>> built;
  std::shared_ptr<const Box2DShapes> loose;
  std::vector<ColliderPiece> loosePieces;
  const Box2DShapes* current = nullptr;
  std::vector<std::shared_ptr<const Box2DShapes>> retired;
  Vec2 scale{std::numeric_limits<float>::quiet_NaN(), 0};
  uint64_t shapesVersion = 0;
  bool warned = false;
  // The frames since the last step: frames[i] belongs to the step's frame first + i.
  std::vector<Keyframe> frames;
  size_t first = 0;
  bool fresh = true;  // its first frame is still to be swept
  std::vector<Stretch> stretches;
  bool live = false;  // solid in some stretch of this step
  bool activeAtStep = false;
  uint64_t preparedStep = kNever;  // the step whose stretches are made (scenery: only when sought)
  b2AABB bounds;                   // of the whole sweep (of scenery: only once exactBounds says so)
  bool exactBounds = false;
  // The bounds were made for a collider resting at this pose with these pieces.
  bool boundsAtRest = false;
  Pose restPose;
  uint64_t restShapes = 0;
  uint64_t teleportedStep = kNever;
};

struct PhysicsSystem2D::Impl {
  // Changing gravity or a body's gravity scale does not wake a sleeping Box2D body, so sleeping is
  // turned off.
  explicit Impl(World& w) : world(w), box2d(b2Vec2(0.0f, -9.81f)) { box2d.SetAllowSleeping(false); }

  struct Contact {
    Ref<Collider2D> a, b;
    float t = 0;      // of the whole step
    float local = 0;  // of the stretch
    Motion motionA, motionB;
    Pair pair;  // the two ids, lower first
  };
  struct Delivery {
    const Object* objectA = nullptr;
    const Object* objectB = nullptr;
    const Motion* motionA = nullptr;
    const Motion* motionB = nullptr;
    float t = 0, local = 0;
  };
  struct Moving {
    Rigidbody2D* rb;
    b2Vec2 p;
    float a;
  };

  World& world;
  b2World box2d;
  b2DynamicTree tree;
  std::vector<std::unique_ptr<ColliderState>> colliders;  // in order of registration
  std::vector<Rigidbody2D*> bodies;
  uint64_t bodiesVersion = 1;    // moves on whenever a body comes or goes
  std::vector<Pair> touching;    // pairs overlapping at the last step, sorted
  std::vector<double> times;     // game time of each frame since the last step (the first: that step)
  uint64_t notedFrame = kNever;  // the frame count when a frame's end was noted last
  uint64_t nextId = 1;
  uint64_t step = 0;
  uint64_t stepFrame = kNever;  // the frame count at the last step
  const Delivery* delivering = nullptr;
  // Buffers kept from step to step.
  std::vector<Pair> nowTouching;
  std::vector<Contact> contacts;
  std::vector<ColliderState*> found;
  std::vector<ColliderState*> scenery;  // of this step, solid in some frame
  std::vector<ColliderState*> noted;    // what the frame being noted reads, in order of registration
  std::vector<Moving> moving;
  std::vector<ColliderPiece> pieces;
  // Every set built, by its pieces: the same pieces make the same shapes, so a collider that meets
  // pieces built before (the fragments of a ring share one outline, and each level's ring is a new
  // copy of it) shares that set.
  struct KnownShapes {
    std::vector<ColliderPiece> pieces;
    std::shared_ptr<const Box2DShapes> shapes;
    size_t dropped = 0;
  };
  std::unordered_multimap<uint64_t, KnownShapes> knownShapes;  // by HashOf(pieces)
  ParentSpaces parents;  // of the colliders' and bodies' parents, kept from pass to pass

  void StepBodies(float dt);
  void SelectNoted(bool passSleepers);
  static bool Sleeps(const ColliderState& s);
  void AddFrame(double time, bool replaceLast);
  Keyframe Sample(ColliderState& s);
  // The shapes for a new scale or geometry.
  const Box2DShapes& ShapesFor(ColliderState& s, Vec2 scale);
  std::shared_ptr<const Box2DShapes> SharedShapes(const std::vector<ColliderPiece>& pieces, size_t* dropped);
  static uint64_t HashOf(const std::vector<ColliderPiece>& pieces);
  void Prepare(ColliderState& s);
  void PrepareSought(ColliderState& s);
  void SetAside(ColliderState& s);
  static bool MayReach(const ColliderState& s, const b2AABB& box);
  static bool MayTouchInFrame(const b2AABB& box, const Pose& pose, const b2AABB& local, float margin);
  void ExactBounds(ColliderState& s);
  void Place(ColliderState& s, const b2AABB& box);
  // Only a collider that moves with a body can report a contact.
  static bool MovesWithBody(const ColliderState& s) { return s.body && s.body->bodyType != RigidbodyType2D::Static; }
  void FindContacts();
  bool FirstTouch(const ColliderState& a, const ColliderState& b, Contact* contact) const;
  float StepTime(size_t frame, float local) const;
  void Restart();
  void Deliver();
  void Notify(Collider2D& self, Collider2D& other);
  static bool Interacts(const ColliderState& a, const ColliderState& b);
  static bool Touching(const std::vector<Pair>& pairs, const Pair& p) {
    return std::binary_search(pairs.begin(), pairs.end(), p);
  }
};

PhysicsSystem2D::PhysicsSystem2D(World& world) : _impl(std::make_unique<Impl>(world)) {}

PhysicsSystem2D::~PhysicsSystem2D() {
  for (auto& s : _impl->colliders) {
    s->collider->_system = nullptr;
    s->collider->_state = nullptr;
  }
  for (Rigidbody2D* b : _impl->bodies) {
    b->_system = nullptr;
    b->_body = nullptr;  // freed with the Box2D world
  }
}

Vec2 PhysicsSystem2D::Gravity() const {
  const b2Vec2 g = _impl->box2d.GetGravity();
  return {g.x, g.y};
}
void PhysicsSystem2D::SetGravity(Vec2 g) { _impl->box2d.SetGravity(b2Vec2(g.x, g.y)); }
b2World& PhysicsSystem2D::Box2DWorld() { return _impl->box2d; }
size_t PhysicsSystem2D::ColliderCount() const { return _impl->colliders.size(); }
size_t PhysicsSystem2D::BodyCount() const { return _impl->bodies.size(); }
uint64_t PhysicsSystem2D::StepCount() const { return _impl->step; }

void PhysicsSystem2D::Add(Collider2D* c) {
  if (c->_system) return;
  auto s = std::make_unique<ColliderState>();
  s->collider = c;
  s->id = _impl->nextId++;
  c->_system = this;
  c->_state = s.get();
  _impl->colliders.push_back(std::move(s));
}

void PhysicsSystem2D::Remove(Collider2D* c) {
  if (c->_system != this || !c->_state) return;
  ColliderState* s = c->_state;
  if (s->proxy != b2_nullNode) _impl->tree.DestroyProxy(s->proxy);
  auto& t = _impl->touching;
  t.erase(std::remove_if(t.begin(), t.end(), [&](const Pair& p) { return p.first == s->id || p.second == s->id; }),
          t.end());
  auto& v = _impl->colliders;
  v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == s; }), v.end());
  c->_system = nullptr;
  c->_state = nullptr;
}

void PhysicsSystem2D::Add(Rigidbody2D* b) {
  if (std::find(_impl->bodies.begin(), _impl->bodies.end(), b) != _impl->bodies.end()) return;
  _impl->bodies.push_back(b);
  ++_impl->bodiesVersion;
}

void PhysicsSystem2D::Remove(Rigidbody2D* b) {
  auto& v = _impl->bodies;
  v.erase(std::remove(v.begin(), v.end(), b), v.end());
  ++_impl->bodiesVersion;
}

void PhysicsSystem2D::Teleport(Object& object) {
  for (Collider2D* c : object.GetComponentsInChildren<Collider2D>(true)) {
    ColliderState* s = c->_system == this ? c->_state : nullptr;
    if (!s) continue;
    // The frames noted so far see it where it is now: the way there is never swept.
    const Pose now = PoseOf(Placement::Now(c->GetObject()));
    for (Keyframe& k : s->frames) {
      k.pose = now;
      k.placed = Finite(now);
    }
    if (_impl->delivering) s->teleportedStep = _impl->step;
  }
}

Vec3 PhysicsSystem2D::ContactPosition(const Object& object) const {
  const Vec3 now = object.Position();
  const Impl::Delivery* d = _impl->delivering;
  if (!d) return now;
  // The object carries one of the two colliders, itself or on an object below it.
  const Object* carrier = nullptr;
  const Motion* motion = nullptr;
  if (d->objectA->IsDescendantOf(&object))
    carrier = d->objectA, motion = d->motionA;
  else if (d->objectB->IsDescendantOf(&object))
    carrier = d->objectB, motion = d->motionB;
  if (!carrier) return now;
  const b2Transform xf = motion->At(d->local);
  const Vec3 c = carrier->Position();
  return {now.x + xf.p.x - c.x, now.y + xf.p.y - c.y, now.z};
}

float PhysicsSystem2D::ContactTime() const { return _impl->delivering ? _impl->delivering->t : -1.0f; }

// ---- the frames between steps -----------------------------------------------------------------

void PhysicsSystem2D::EndOfFrame() {
  Impl& m = *_impl;
  if (m.colliders.empty()) return;
  // A tick that is one whole fixed step (the game's ticks) needs no note of its end: the next
  // tick's step reads every collider again before anything could change the note's use.
  if (m.stepFrame == Time::FrameCount() && Time::DeltaTime() == Time::FixedDeltaTime) return;
  // A frame in which no game time passed (a paused clock) is one moment with the frame before.
  const bool sameMoment = m.times.size() > 1 && m.times.back() == Time::GameTime();
  m.SelectNoted(false);
  m.AddFrame(Time::GameTime(), sameMoment || m.times.size() >= kMaxFrames);
  m.notedFrame = Time::FrameCount();
}

// The colliders the next frame notes: all of them, or all but those that sleep.
void PhysicsSystem2D::Impl::SelectNoted(bool passSleepers) {
  noted.clear();
  for (auto& sp : colliders)
    if (!passSleepers || !Sleeps(*sp)) noted.push_back(sp.get());
}

// A collider on an inactive object that was so at the last step too, with nothing kept for it (no
// place in the tree, which a collider that could seek would have; no retired shapes): a step of
// one frame leaves it exactly as it was, so such a step may pass it by.
bool PhysicsSystem2D::Impl::Sleeps(const ColliderState& s) {
  return s.frames.size() == 1 && !s.frames.front().placed && !s.frames.front().shapes && s.proxy == b2_nullNode &&
         s.retired.empty() && !s.collider->GetObject().ActiveInHierarchy();
}

// Notes the state of the selected colliders as a frame at `time`; replaceLast puts it in place of
// the frame noted last since the step.
void PhysicsSystem2D::Impl::AddFrame(double time, bool replaceLast) {
  replaceLast = replaceLast && times.size() > 1;
  if (replaceLast)
    times.back() = time;
  else
    times.push_back(time);
  const size_t frame = times.size() - 1;
  parents.Clear();  // nothing moves while the frame is noted
  for (ColliderState* sp : noted) {
    ColliderState& s = *sp;
    if (s.frames.empty()) s.first = frame;
    const Keyframe k = Sample(s);
    if (s.first + s.frames.size() > frame)
      s.frames.back() = k;
    else
      s.frames.push_back(k);
  }
}

Keyframe PhysicsSystem2D::Impl::Sample(ColliderState& s) {
  Collider2D& c = *s.collider;
  Keyframe k;
  const Object& o = c.GetObject();
  if (!o.ActiveInHierarchy()) return k;
  Placement::Change change = Placement::Change::None;
  const WorldPlacement& w = s.placement.Read(o, &change, parents);
  if (change == Placement::Change::Reparented || s.bodiesSeen != bodiesVersion) {
    s.body = c.AttachedRigidbody();
    s.bodiesSeen = bodiesVersion;
  }
  k.pose = PoseOf(w);
  k.placed = Finite(k.pose);
  if (!k.placed || !c.IsActiveAndEnabled()) return k;
  const bool same = s.current && !c._geometryChanged && w.scale == s.scale;  // what most frames find
  const Box2DShapes& shapes = same ? *s.current : ShapesFor(s, w.scale);
  if (shapes.Empty()) return k;
  k.shapes = &shapes;
  k.shapesVersion = s.shapesVersion;
  return k;
}

const Box2DShapes& PhysicsSystem2D::Impl::ShapesFor(ColliderState& s, Vec2 scale) {
  Collider2D& c = *s.collider;
  pieces.clear();
  bool piecesMade = false;
  if (s.loose && !c._geometryChanged) {
    c.BuildPieces(scale, pieces);
    piecesMade = true;
    // Circles of the same pieces at another scale (a coin turning about its upright axis keeps its
    // radius) are the same shapes.
    if (pieces == s.loosePieces) {
      s.scale = scale;
      return *s.loose;
    }
  }
  if (c._geometryChanged || s.built.size() >= kMaxShapeSets) {
    for (auto& [key, set] : s.built) s.retired.push_back(std::move(set));
    s.built.clear();
  }
  c._geometryChanged = false;
  s.scale = scale;
  ++s.shapesVersion;
  uint32_t bits[2] = {0, 0};  // std::bit_cast is missing from the browser build's library
  std::memcpy(bits, &scale, sizeof bits);
  const uint64_t key = uint64_t{bits[0]} << 32 | bits[1];
  if (s.loose) s.retired.push_back(std::move(s.loose));
  if (auto known = s.built.find(key); known != s.built.end()) return *(s.current = known->second.get());
  if (!piecesMade) c.BuildPieces(scale, pieces);
  size_t dropped = 0;
  std::shared_ptr<const Box2DShapes> shapes = SharedShapes(pieces, &dropped);
  // A shape scaled to nothing (a fragment animated out) is silent by design, not a fault.
  const bool visible = std::fabs(scale.x) > 1e-4f && std::fabs(scale.y) > 1e-4f;
  if (visible && (dropped > 0 || shapes->Empty()) && !s.warned) {
    s.warned = true;
    const std::string path = c.GetObject().Path();
    Log::Write(shapes->Empty() ? "Collider on '" + path + "' has no area: it touches nothing"
                               : "Collider on '" + path + "': " + std::to_string(dropped) +
                                     " piece(s) too thin to collide were left out");
  }
  s.current = shapes.get();
  if (std::any_of(pieces.begin(), pieces.end(), [](const ColliderPiece& p) { return !p.circle; })) {
    s.built.emplace(key, std::move(shapes));
  } else {
    s.loose = std::move(shapes);
    s.loosePieces = pieces;
  }
  return *s.current;
}

// The shapes of the pieces: the set built before from the same pieces, else a new one (`dropped`:
// how many pieces Box2DShapes::Build left out).
std::shared_ptr<const Box2DShapes> PhysicsSystem2D::Impl::SharedShapes(const std::vector<ColliderPiece>& pieces,
                                                                       size_t* dropped) {
  const uint64_t hash = HashOf(pieces);
  for (auto [at, end] = knownShapes.equal_range(hash); at != end; ++at)
    if (at->second.pieces == pieces) {
      *dropped = at->second.dropped;
      return at->second.shapes;
    }
  auto shapes = std::make_shared<Box2DShapes>();
  *dropped = shapes->Build(pieces);
  if (knownShapes.size() >= kMaxKnownShapes) knownShapes.clear();  // the colliders keep theirs
  knownShapes.emplace(hash, KnownShapes{pieces, shapes, *dropped});
  return shapes;
}

uint64_t PhysicsSystem2D::Impl::HashOf(const std::vector<ColliderPiece>& pieces) {
  StateHash h;
  for (const ColliderPiece& p : pieces) {
    h.Add(uint64_t{p.circle});
    h.Add(p.center.x);
    h.Add(p.center.y);
    h.Add(p.radius);
    for (Vec2 v : p.vertices) {
      h.Add(v.x);
      h.Add(v.y);
    }
  }
  return h.Value();
}

// ---- the step -------------------------------------------------------------------------------

void PhysicsSystem2D::FixedStep(float dt) {
  Impl& m = *_impl;
  ++m.step;
  m.stepFrame = Time::FrameCount();
  m.StepBodies(dt);
  // The state a step sees is the one the last frame ended with: it takes the place of the state
  // noted at that frame's end (with what moved since).
  const bool endNoted = m.times.size() > 1 && m.notedFrame + 1 == Time::FrameCount();
  m.SelectNoted(m.times.size() <= 1);  // a step of one frame (the game's ticks) passes sleepers by
  m.AddFrame(endNoted ? m.times.back() : Time::GameTime() - Time::DeltaTime(), endNoted);
  // Scenery is prepared only when a sweep that can report comes near it (FindContacts).
  m.scenery.clear();
  for (ColliderState* s : m.noted)
    if (Impl::MovesWithBody(*s))
      m.Prepare(*s);
    else
      m.SetAside(*s);
  m.FindContacts();
  m.Restart();
  m.Deliver();
  // One that a handler switched off starts the next sweep off, so it is not heard of twice.
  for (auto& s : m.colliders)
    if (!s->frames.empty() && s->frames.front().shapes && !s->collider->IsActiveAndEnabled())
      s->frames.front().shapes = nullptr;
}

// The stretches in which the collider is solid, their bounds, and its place in the tree (which
// holds only what moves with a body).
void PhysicsSystem2D::Impl::Prepare(ColliderState& s) {
  s.preparedStep = step;
  s.stretches.clear();
  s.exactBounds = false;
  s.activeAtStep = s.collider->IsActiveAndEnabled();
  for (size_t i = 0; i < s.frames.size(); ++i) {
    if (i == 0 && !s.fresh) continue;  // the first frame ended the last step's sweep
    const Keyframe& k = s.frames[i];
    const Keyframe* before = i > 0 ? &s.frames[i - 1] : nullptr;
    // Solid at either end of the stretch is solid at some moment of that frame: a throw that
    // crosses it then is stopped, whichever came first within the frame.
    const Box2DShapes* shapes = k.shapes ? k.shapes : before ? before->shapes : nullptr;
    if (!shapes) continue;
    const Keyframe& from = before && before->placed ? *before : k;
    const Keyframe& to = k.placed ? k : from;  // deactivated in that frame: it stays where it was
    s.stretches.push_back({s.first + i, MakeMotion(from.pose, to.pose), shapes});
  }
  s.live = !s.stretches.empty();
  if (!s.live) {
    s.boundsAtRest = false;
    if (s.proxy != b2_nullNode) tree.DestroyProxy(s.proxy);
    s.proxy = b2_nullNode;
    return;
  }
  // Scenery (what moves with no body) needs exact bounds only when something that moves with a
  // body comes near, and no place in the tree: it is found by MayReach.
  if (!MovesWithBody(s)) {
    s.boundsAtRest = false;
    return;
  }
  ExactBounds(s);
  Place(s, s.bounds);
}

// Scenery found near a sweep that can report: its stretches, once a step.
void PhysicsSystem2D::Impl::PrepareSought(ColliderState& s) {
  if (s.preparedStep != step) Prepare(s);
}

// Scenery waits to be sought: until then its stretches are not made and it has no place in the
// tree. What is solid in none of its frames is not even looked at.
void PhysicsSystem2D::Impl::SetAside(ColliderState& s) {
  s.boundsAtRest = false;
  if (s.proxy != b2_nullNode) tree.DestroyProxy(s.proxy);
  s.proxy = b2_nullNode;
  if (std::any_of(s.frames.begin(), s.frames.end(), [](const Keyframe& k) { return k.shapes; })) scenery.push_back(&s);
}

// Whether anything the collider covers over this step may lie in `box`, from its frames alone
// (no turning worked out): a rigid move of at most a half turn keeps the frame's origin within the
// circle whose diameter joins its two ends, and the shapes lie within their reach of the origin.
// The margin covers what the exact bounds add (a slop, the bow of a turn between its poses).
bool PhysicsSystem2D::Impl::MayReach(const ColliderState& s, const b2AABB& box) {
  constexpr float kMargin = b2_aabbExtension;
  float reach = 0, chord = 0;  // chord: the longest move between two frames, taken as |dx| + |dy|
  bool solid = false;
  const Keyframe* before = nullptr;
  b2Vec2 lo(0, 0), hi(0, 0);
  for (const Keyframe& k : s.frames) {
    if (k.shapes) {
      solid = true;
      reach = std::max(reach, k.shapes->Reach());
    }
    if (!k.placed) continue;
    const b2Vec2 p = k.pose.p;
    if (before) {
      chord = std::max(chord, std::fabs(p.x - before->pose.p.x) + std::fabs(p.y - before->pose.p.y));
      lo = b2Min(lo, p);
      hi = b2Max(hi, p);
    } else {
      lo = hi = p;
    }
    before = &k;
  }
  if (!solid || !before) return false;
  const float r = reach + chord + kMargin;
  if (box.lowerBound.x > hi.x + r || box.lowerBound.y > hi.y + r || lo.x - r > box.upperBound.x ||
      lo.y - r > box.upperBound.y)
    return false;
  // Near enough by that: looked at from the collider's own frame, where its shapes lie still (a
  // fragment of a ring has its frame's origin at the ring's centre, so the circle holds the ring).
  // Over the move to the next frame no point of the shapes goes farther from where it was than the
  // origin's move plus the turn times their reach.
  for (size_t i = 0; i < s.frames.size(); ++i) {
    const Keyframe& k = s.frames[i];
    const Keyframe* next = i + 1 < s.frames.size() ? &s.frames[i + 1] : nullptr;
    const Box2DShapes* a = k.shapes;
    const Box2DShapes* b = next ? next->shapes : nullptr;
    if (!k.placed || (!a && !b)) continue;
    b2AABB local = a ? a->LocalBounds() : b->LocalBounds();
    if (a && b) local.Combine(b->LocalBounds());
    float move = 0;
    if (next && next->placed) {
      const float far = std::max(a ? a->Reach() : 0.0f, b ? b->Reach() : 0.0f);
      move = std::fabs(next->pose.p.x - k.pose.p.x) + std::fabs(next->pose.p.y - k.pose.p.y) +
             std::fabs(next->pose.angle - k.pose.angle) * far;
    }
    if (MayTouchInFrame(box, k.pose, local, move + kMargin)) return true;
  }
  return false;
}

// Whether the world box, brought into the frame at `pose`, comes within `margin` of `local`.
bool PhysicsSystem2D::Impl::MayTouchInFrame(const b2AABB& box, const Pose& pose, const b2AABB& local, float margin) {
  b2Rot q;
  SinCos(pose.angle, &q.s, &q.c);
  const b2Vec2 corners[4] = {box.lowerBound, box.upperBound, b2Vec2(box.lowerBound.x, box.upperBound.y),
                             b2Vec2(box.upperBound.x, box.lowerBound.y)};
  b2Vec2 lo = b2MulT(q, corners[0] - pose.p), hi = lo;
  for (const b2Vec2& c : corners) {
    const b2Vec2 p = b2MulT(q, c - pose.p);
    lo = b2Min(lo, p);
    hi = b2Max(hi, p);
  }
  return !(lo.x > local.upperBound.x + margin || lo.y > local.upperBound.y + margin ||
           local.lowerBound.x - margin > hi.x || local.lowerBound.y - margin > hi.y);
}

// The bounds of the collider's sweep over this step, made once a step.
void PhysicsSystem2D::Impl::ExactBounds(ColliderState& s) {
  if (s.exactBounds) return;
  s.exactBounds = true;
  // A collider that rests where its bounds were made, with the same pieces, keeps them.
  const Keyframe& last = s.frames.back();
  bool resting = last.shapes != nullptr;
  for (const Stretch& st : s.stretches)
    resting = resting && !st.motion.Moves() && st.shapes == last.shapes && st.motion.c0 == last.pose.p &&
              st.motion.a0 == last.pose.angle;
  if (resting && s.boundsAtRest && s.restPose == last.pose && s.restShapes == last.shapesVersion) return;
  bool first = true;
  for (const Stretch& st : s.stretches) {
    const b2AABB box = SweptBounds(st.shapes->LocalBounds(), st.motion);
    if (first)
      s.bounds = box;
    else
      s.bounds.Combine(box);
    first = false;
  }
  s.boundsAtRest = resting;
  s.restPose = last.pose;
  s.restShapes = last.shapesVersion;
}

// The collider's place in the tree, by `box`.
void PhysicsSystem2D::Impl::Place(ColliderState& s, const b2AABB& box) {
  const Keyframe& last = s.frames.back();
  const b2Vec2 from = s.frames.front().placed ? s.frames.front().pose.p : last.pose.p;
  if (s.proxy == b2_nullNode)
    s.proxy = tree.CreateProxy(box, &s);
  else
    tree.MoveProxy(s.proxy, box, last.pose.p - from);
}

// Candidate pairs from the swept bounds, each pair once. Only a collider that moves with a body
// can report, so the search starts from those alone: the others that move with a body from the
// tree, scenery by MayReach (and prepared once found).
void PhysicsSystem2D::Impl::FindContacts() {
  contacts.clear();
  nowTouching.clear();
  struct Query {
    const b2DynamicTree* tree;
    std::vector<ColliderState*>* out;
    bool QueryCallback(int32 proxy) {
      out->push_back(static_cast<ColliderState*>(tree->GetUserData(proxy)));
      return true;
    }
  };
  for (auto& sp : colliders) {
    ColliderState& seeker = *sp;
    if (!seeker.live || !MovesWithBody(seeker)) continue;
    found.clear();
    Query q{&tree, &found};
    tree.Query(&q, seeker.bounds);
    for (ColliderState* op : scenery)
      if (MayReach(*op, seeker.bounds)) {
        PrepareSought(*op);
        found.push_back(op);
      }
    for (ColliderState* other : found) {
      if (other == &seeker || !other->live) continue;
      if (MovesWithBody(*other) && other->id < seeker.id) continue;  // found from its own side
      ColliderState& a = seeker.id < other->id ? seeker : *other;
      ColliderState& b = seeker.id < other->id ? *other : seeker;
      if (!Interacts(a, b)) continue;
      ExactBounds(*other);
      if (!b2TestOverlap(a.bounds, b.bounds)) continue;
      const Pair key{a.id, b.id};
      const Keyframe &ea = a.frames.back(), &eb = b.frames.back();
      const bool endOverlap = ea.shapes && eb.shapes && Overlaps(ea.shapes->All(), ea.pose, eb.shapes->All(), eb.pose);
      if (endOverlap) nowTouching.push_back(key);
      if (Touching(touching, key)) continue;
      Contact c{};
      c.a.Reset(a.collider);
      c.b.Reset(b.collider);
      c.pair = key;
      if (FirstTouch(a, b, &c))
        contacts.push_back(c);
      else if (endOverlap) {
        // The search found no moment although the ends overlap: they touch at the end.
        c.t = c.local = 1;
        c.motionA = a.stretches.back().motion;
        c.motionB = b.stretches.back().motion;
        contacts.push_back(c);
      }
    }
  }
  std::sort(nowTouching.begin(), nowTouching.end());
  touching.swap(nowTouching);
  // In the order reached; pairs reached at the same moment in the order of registration.
  std::sort(contacts.begin(), contacts.end(),
            [](const auto& x, const auto& y) { return x.t < y.t || (x.t == y.t && x.pair < y.pair); });
}

// The first moment both are solid and touch, stretch by stretch.
bool PhysicsSystem2D::Impl::FirstTouch(const ColliderState& a, const ColliderState& b, Contact* contact) const {
  auto ia = a.stretches.begin(), ib = b.stretches.begin();
  while (ia != a.stretches.end() && ib != b.stretches.end()) {
    if (ia->frame < ib->frame) {
      ++ia;
      continue;
    }
    if (ib->frame < ia->frame) {
      ++ib;
      continue;
    }
    float local = 0;
    if (engine::FirstTouch(ia->shapes->All(), ia->motion, ib->shapes->All(), ib->motion, &local)) {
      contact->local = local;
      contact->t = StepTime(ia->frame, local);
      contact->motionA = ia->motion;
      contact->motionB = ib->motion;
      return true;
    }
    ++ia;
    ++ib;
  }
  return false;
}

// A moment of the stretch leading to `frame` as a moment of the whole step (0..1).
float PhysicsSystem2D::Impl::StepTime(size_t frame, float local) const {
  const size_t stretches = times.size() - 1;
  if (frame == 0 || stretches == 0) return 0;
  const double span = times.back() - times.front();
  if (!(span > 1e-9)) return (static_cast<float>(frame - 1) + local) / static_cast<float>(stretches);
  const double at = times[frame - 1] + (times[frame] - times[frame - 1]) * local;
  return static_cast<float>(std::clamp((at - times.front()) / span, 0.0, 1.0));
}

// The step's last frame is where the next step's sweeps begin (the colliders the step passed by
// are as they were).
void PhysicsSystem2D::Impl::Restart() {
  const double last = times.empty() ? 0 : times.back();
  times.assign(1, last);
  for (ColliderState* sp : noted) {
    ColliderState& s = *sp;
    s.fresh = s.frames.empty();
    if (!s.frames.empty()) {
      s.frames.front() = s.frames.back();
      s.frames.resize(1);
    }
    s.first = 0;
    s.retired.clear();
  }
}

void PhysicsSystem2D::Impl::Deliver() {
  for (const Contact& c : contacts) {
    Collider2D* a = c.a.Get();
    Collider2D* b = c.b.Get();
    if (!a || !b || !a->_state || !b->_state) continue;
    ColliderState& sa = *a->_state;
    ColliderState& sb = *b->_state;
    // A handler of this step switched one of them off: its later contacts are dropped. One that
    // was off already at the step was solid in the frame where the contact was found.
    if ((sa.activeAtStep && !a->IsActiveAndEnabled()) || (sb.activeAtStep && !b->IsActiveAndEnabled())) continue;
    if (sa.teleportedStep == step || sb.teleportedStep == step) continue;
    Delivery d{&a->GetObject(), &b->GetObject(), &c.motionA, &c.motionB, c.t, c.local};
    delivering = &d;
    // Both sides of one contact hear of it, even when the first side's handler hides its object.
    Notify(*a, *b);
    Notify(*b, *a);
    delivering = nullptr;
    // A handler that moved one of the two (a weapon stopped where it touched) decides from
    // where they are now whether the pair still overlaps, so the contact is not heard twice.
    if (!a->_state || !b->_state) continue;
    const Keyframe &ka = sa.frames.back(), &kb = sb.frames.back();
    const Pose pa = PoseOf(Placement::Now(a->GetObject())), pb = PoseOf(Placement::Now(b->GetObject()));
    const Pair key{std::min(sa.id, sb.id), std::max(sa.id, sb.id)};
    const auto at = std::lower_bound(touching.begin(), touching.end(), key);
    const bool present = at != touching.end() && *at == key;
    const bool overlaps = ka.shapes && kb.shapes && Overlaps(ka.shapes->All(), pa, kb.shapes->All(), pb);
    if (overlaps && !present) touching.insert(at, key);
    if (!overlaps && present) touching.erase(at);
  }
}

// The components of the collider's object hear of the contact, and those of its rigid body's
// object when the body sits higher up.
void PhysicsSystem2D::Impl::Notify(Collider2D& self, Collider2D& other) {
  std::vector<Ref<Component>> targets;
  for (auto& comp : self.GetObject().Components()) targets.emplace_back(comp.get());
  if (Rigidbody2D* body = self._state ? self._state->body : self.AttachedRigidbody();
      body && body->ObjectPtr() != self.ObjectPtr())
    for (auto& comp : body->GetObject().Components()) targets.emplace_back(comp.get());
  for (auto& r : targets) {
    Component* comp = r.Get();
    if (!comp || !comp->IsActiveAndEnabled()) continue;
    world.Guard(comp, "OnTriggerEnter2D", [&] { comp->OnTriggerEnter2D(other); });
  }
}

bool PhysicsSystem2D::Impl::Interacts(const ColliderState& a, const ColliderState& b) {
  if (!a.collider->isTrigger && !b.collider->isTrigger) return false;
  // The null check matters: two colliders without a body are not on the same body, and the static
  // rule below rejects them instead.
  if (a.body && a.body == b.body) return false;
  // A body of type Static counts the same as no body.
  const bool staticA = !a.body || a.body->bodyType == RigidbodyType2D::Static;
  const bool staticB = !b.body || b.body->bodyType == RigidbodyType2D::Static;
  return !(staticA && staticB);
}

// ---- rigid bodies ---------------------------------------------------------------------------

void PhysicsSystem2D::Impl::StepBodies(float dt) {
  if (bodies.empty()) return;
  moving.clear();
  parents.Clear();       // nothing moves until every body has been read
  bool canMove = false;  // Box2D has something to integrate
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
      rb->_appliedMass = -1;
    }
    if (rb->_appliedMass != rb->mass) rb->RefreshMass();
    b->SetGravityScale(rb->gravityScale);
    b->SetLinearDamping(std::max(0.0f, rb->drag));
    b->SetAngularDamping(std::max(0.0f, rb->angularDrag));
    if (b->IsFixedRotation() != rb->freezeRotation) b->SetFixedRotation(rb->freezeRotation);
    // A move of the object from code (or by its parent) carries the body along.
    const Vec3 p = parents.Position(rb->GetObject());
    const Pose now{b2Vec2(p.x, p.y), rb->GetObject().WorldRotationZ() * kDegToRad};
    if (!Finite(now)) continue;
    if (!rb->_wrote || b2DistanceSquared(now.p, b2Vec2(rb->_writtenPosition.x, rb->_writtenPosition.y)) > 1e-10f ||
        std::fabs(now.angle - rb->_writtenAngle) > 1e-6f)
      b->SetTransform(now.p, now.angle);
    rb->_writtenPosition = {now.p.x, now.p.y};
    rb->_writtenAngle = now.angle;
    rb->_wrote = true;
    if (type == b2_staticBody) continue;
    moving.push_back({rb, b->GetPosition(), b->GetAngle()});
    canMove =
        canMove || type == b2_dynamicBody || b->GetLinearVelocity() != b2Vec2_zero || b->GetAngularVelocity() != 0;
  }
  // Kinematic bodies at rest (a thrown weapon moved by its transform) give Box2D nothing to do.
  if (!canMove) return;
  box2d.Step(dt, 8, 3);
  for (const Moving& mv : moving) {
    b2Body* b = mv.rb->_body;
    if (!b) continue;
    const b2Vec2 p = b->GetPosition();
    const float a = b->GetAngle();
    if (p == mv.p && a == mv.a) continue;
    // The parents' spaces read before the step still hold: Box2D moved no object.
    Object& o = mv.rb->GetObject();
    parents.SetPosition(o, {p.x, p.y, parents.Position(o).z});
    Vec3 e = o.LocalEulerAngles();
    e.z += a / kDegToRad - o.WorldRotationZ();
    o.SetLocalEulerAngles(e);
    const Vec3 wp = parents.Position(o);
    mv.rb->_writtenPosition = {wp.x, wp.y};
    mv.rb->_writtenAngle = o.WorldRotationZ() * kDegToRad;
    if (!o.Children().empty()) parents.Clear();  // it carries others: their chains are read anew
  }
}

}  // namespace engine
