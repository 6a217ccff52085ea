// Predicting a throw: the weapon's path against the shield's coming turn and gaps (see ThrowPredictor.h).
#include "app/ThrowPredictor.h"

#include <stddef.h>
#include <stdint.h>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "anim/Animator.h"
#include "anim/AnimatorController.h"
#include "common/GameConstants.h"
#include "common/Math.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Time.h"
#include "core/Types.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "game/GameManager.h"
#include "game/GameState.h"
#include "game/Shield.h"
#include "game/WeaponController.h"
#include "game/WeaponInformation.h"
#include "physics/CircleCollider2D.h"
#include "physics/Collider2D.h"
#include "physics/PolygonCollider2D.h"

namespace app {
namespace {

constexpr float kMargin = 0.06f;       // world units added around the weapon's collider
constexpr float kAngleStep = 0.5f;     // degrees between the shield angles tested in one move
constexpr float kWidthFactor = 1.25f;  // the weapon is taken this much wider than its collider, to be safe
// Shapes whose boxes lie this far apart (world units) are apart for every test of the outlines.
constexpr float kApart = 1e-3f;

struct P {
  float x, y;
};

// A turn by some degrees, its cosine and sine worked out once for all the points it turns.
struct Rotation {
  explicit Rotation(float degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    c = static_cast<float>(std::cos(a));
    s = static_cast<float>(std::sin(a));
  }
  P operator()(P p) const { return {c * p.x - s * p.y, s * p.x + c * p.y}; }
  float c, s;
};

// Positive when b lies to the left of the line from o to a, zero when the three are in line.
float cross(P o, P a, P b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// An axis-aligned box of the world, or of the shield's own space.
struct Box {
  float x0, y0, x1, y1;
  float MinDistance(P c) const {
    const float dx = std::max({x0 - c.x, 0.0f, c.x - x1}), dy = std::max({y0 - c.y, 0.0f, c.y - y1});
    return std::sqrt(dx * dx + dy * dy);
  }
  float MaxDistance(P c) const {
    const float dx = std::max(std::fabs(x0 - c.x), std::fabs(x1 - c.x));
    const float dy = std::max(std::fabs(y0 - c.y), std::fabs(y1 - c.y));
    return std::sqrt(dx * dx + dy * dy);
  }
  // Apart by more than kApart on some axis: far beyond any rounding of the tests below, so that
  // none of them could find the two touching.
  bool FarFrom(const Box& o) const {
    return o.x0 > x1 + kApart || x0 > o.x1 + kApart || o.y0 > y1 + kApart || y0 > o.y1 + kApart;
  }
  static Box Around(P a, P b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
};

bool segmentsCross(P a, P b, P c, P d) {
  const float d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  // Each segment's ends must fall on different sides of the other. Segments lying along one line
  // give four zeros and do not count as crossing.
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// A point outside the polygon's box crosses its outline an even number of times.
bool insidePolygon(P p, const std::vector<P>& poly) {
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
      in = !in;
  return in;
}

// A polygon (with its box) against a convex quadrilateral (corners in order, with its box). The
// tests skip only what lies apart by boxes: the answer is that of testing everything.
bool overlaps(const std::vector<P>& poly, const Box& polyBox, const P (&quad)[4], const Box& quadBox) {
  if (polyBox.FarFrom(quadBox)) return false;
  for (const P& q : quad)
    if (!polyBox.FarFrom({q.x, q.y, q.x, q.y}) && insidePolygon(q, poly)) return true;
  for (const P& v : poly) {
    if (quadBox.FarFrom({v.x, v.y, v.x, v.y})) continue;
    bool inside = true;
    for (int i = 0; i < 4 && inside; ++i) inside = cross(quad[i], quad[(i + 1) % 4], v) >= 0;
    if (inside) return true;
  }
  Box edges[4];
  for (int k = 0; k < 4; ++k) edges[k] = Box::Around(quad[k], quad[(k + 1) % 4]);
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const Box edge = Box::Around(poly[j], poly[i]);
    if (edge.FarFrom(quadBox)) continue;
    for (int k = 0; k < 4; ++k)
      if (!edge.FarFrom(edges[k]) && segmentsCross(poly[j], poly[i], quad[k], quad[(k + 1) % 4])) return true;
  }
  return false;
}

// One fragment's collider in the shield's own space.
struct Fragment {
  std::vector<P> points;
  Box box{0, 0, 0, 0};  // around the points
  P centre{0, 0};
  float radius = 0;               // bounding circle around centre
  float inner = 1e9f, outer = 0;  // distances from the ring's centre it covers
  bool open = false;              // a gap now: collider off and drawn as a gap
};

// What a fragment's outline is worked out from: while it stays the same, so does the outline.
struct FragmentSource {
  const engine::Object* piece = nullptr;
  std::vector<engine::Vec2> points;
  engine::Vec2 offset{0, 0};
  engine::Vec3 scale{0, 0, 0}, position{0, 0, 0}, rootScale{0, 0, 0};
  float turn = 0;   // the piece's z turn as set
  float angle = 0;  // the same in 0..360, as the outline takes it

  // Whether this source is `o` with the outline `outline` (compared in place, so that an
  // unchanged fragment costs no copy of its points).
  bool Matches(const FragmentSource& o, const std::vector<engine::Vec2>& outline) const {
    auto same = [](engine::Vec3 a, engine::Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    return piece == o.piece && offset.x == o.offset.x && offset.y == o.offset.y && same(scale, o.scale) &&
           same(position, o.position) && same(rootScale, o.rootScale) && turn == o.turn &&
           std::equal(points.begin(), points.end(), outline.begin(), outline.end(),
                      [](engine::Vec2 a, engine::Vec2 b) { return a.x == b.x && a.y == b.y; });
  }
};

struct Ring {
  P centre{0, 0};
  float inner = 1e9f, outer = 0;  // distances from the centre covered by the fragments
  std::vector<Fragment> fragments;
  std::vector<FragmentSource> sources;  // what each fragment's outline was worked out from
  // Each piece's collider as last found, so that it is looked up only for a new piece.
  std::vector<std::pair<engine::Ref<const engine::Object>, engine::Ref<const engine::PolygonCollider2D>>> colliders;
};

// The piece's collider, looked up again only when the piece or its collider is not the one found last.
const engine::PolygonCollider2D* colliderOf(Ring& ring, size_t index, const engine::Object* piece) {
  if (ring.colliders.size() <= index) ring.colliders.resize(index + 1);
  auto& [object, collider] = ring.colliders[index];
  if (const engine::PolygonCollider2D* known = collider.Get(); known && object.Get() == piece) return known;
  const auto* found = piece ? piece->GetComponent<engine::PolygonCollider2D>() : nullptr;
  object.Reset(piece);
  collider.Reset(found);
  return found;
}

// The outline of a fragment in the shield's space, and how near and far it reaches.
void outlineOf(const FragmentSource& src, Fragment& f) {
  f.points.clear();
  f.centre = {0, 0};
  f.radius = 0;
  f.inner = 1e9f;
  f.outer = 0;
  const Rotation turn(src.angle);
  for (const engine::Vec2& q : src.points) {
    P local{(q.x + src.offset.x) * src.scale.x, (q.y + src.offset.y) * src.scale.y};
    P r = turn(local);
    P s{(r.x + src.position.x) * src.rootScale.x, (r.y + src.position.y) * src.rootScale.y};
    f.points.push_back(s);
    const float d = std::sqrt(s.x * s.x + s.y * s.y);
    f.inner = std::min(f.inner, d);
    f.outer = std::max(f.outer, d);
  }
  // The inner edge between corners comes closer to the centre than the corners themselves.
  for (size_t a = 0, b = f.points.size() - 1; a < f.points.size(); b = a++) {
    const P u = f.points[b], v = f.points[a];
    const float ex = v.x - u.x, ey = v.y - u.y, len2 = ex * ex + ey * ey;
    float t = len2 > 0 ? -(u.x * ex + u.y * ey) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = u.x + ex * t, py = u.y + ey * t;
    f.inner = std::min(f.inner, std::sqrt(px * px + py * py));
  }
  for (const P& p : f.points) {
    f.centre.x += p.x / f.points.size();
    f.centre.y += p.y / f.points.size();
  }
  for (const P& p : f.points) f.radius = std::max(f.radius, std::hypot(p.x - f.centre.x, p.y - f.centre.y));
  f.box = {f.centre.x, f.centre.y, f.centre.x, f.centre.y};
  for (const P& p : f.points)
    f.box = {std::min(f.box.x0, p.x), std::min(f.box.y0, p.y), std::max(f.box.x1, p.x), std::max(f.box.y1, p.y)};
}

// The ring as it is now, into `ring`, whose outlines are kept from one judgement to the next and
// worked out again only for fragments that changed.
void ringOf(const Shield& shield, Ring& ring) {
  ring.inner = 1e9f;
  ring.outer = 0;
  size_t used = 0;
  const engine::Object& root = shield.GetObject();
  const engine::Vec3 c = root.Position();
  ring.centre = {c.x, c.y};
  const engine::Vec3 rootScale = root.LossyScale();
  const std::vector<int32_t>& gaps = shield.Gaps();
  FragmentSource src;
  for (size_t i = 0; i < shield.Pieces.size(); ++i) {
    const engine::Object* piece = shield.Pieces[i].Get();
    const engine::PolygonCollider2D* collider = colliderOf(ring, i, piece);
    if (!collider) continue;
    if (ring.fragments.size() == used) {
      ring.fragments.emplace_back();
      ring.sources.emplace_back();
    }
    Fragment& f = ring.fragments[used];
    src.piece = piece;
    src.offset = collider->Offset();
    src.scale = piece->localScale;
    src.position = piece->localPosition;
    src.rootScale = rootScale;
    src.turn = piece->LocalRotationZ();
    if (!ring.sources[used].Matches(src, collider->Points())) {
      src.angle = piece->LocalEulerAngles().z;
      src.points = collider->Points();
      outlineOf(src, f);
      std::swap(ring.sources[used], src);
    }
    ++used;
    const bool enabled = piece->ActiveInHierarchy() && collider->Enabled();
    const bool gap = std::find(gaps.begin(), gaps.end(), static_cast<int32_t>(i)) != gaps.end();
    f.open = gap && !enabled;
    if (!piece->ActiveInHierarchy()) f.open = true;
    ring.inner = std::min(ring.inner, f.inner);
    ring.outer = std::max(ring.outer, f.outer);
  }
  ring.fragments.resize(used);
  ring.sources.resize(used);
}

// Whether the world box touches a blocking fragment with the shield turned to `angle` degrees.
bool blocked(const Ring& ring, const Box& box, float angle, bool gapsOpen) {
  P quad[4] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
  const Rotation back(-angle);
  for (P& q : quad) q = back({q.x - ring.centre.x, q.y - ring.centre.y});
  const P mid{(quad[0].x + quad[2].x) / 2, (quad[0].y + quad[2].y) / 2};
  const float half = std::hypot(quad[2].x - quad[0].x, quad[2].y - quad[0].y) / 2;
  Box quadBox = Box::Around(quad[0], quad[2]);
  for (const P& q : {quad[1], quad[3]})
    quadBox = {std::min(quadBox.x0, q.x), std::min(quadBox.y0, q.y), std::max(quadBox.x1, q.x),
               std::max(quadBox.y1, q.y)};
  for (const Fragment& f : ring.fragments) {
    if (f.open && gapsOpen) continue;
    if (f.box.FarFrom(quadBox)) continue;
    if (std::hypot(f.centre.x - mid.x, f.centre.y - mid.y) > f.radius + half) continue;
    if (overlaps(f.points, f.box, quad, quadBox)) return true;
  }
  return false;
}

// The shield's angle in the frames to come, as its rotation routine will set it, while the
// current segment lasts.
class Turn {
 public:
  explicit Turn(const Shield::Segment& s, float dt) : _s(s), _dt(dt), _elapsed(s.elapsed) {}
  // The angle after the next frame; false once the segment is over (a new one is drawn then).
  bool Next(float& angle) {
    if (!(_elapsed < _s.duration)) return false;
    _elapsed += _dt;
    const float f = engine::Clamp01(Utils::Math::Interpolate(_s.curve, _elapsed / _s.duration));
    angle = _s.start.z + (_s.end.z - _s.start.z) * f;
    return true;
  }

 private:
  Shield::Segment _s;
  float _dt;
  float _elapsed;
};

}  // namespace

ThrowPredictor::Verdict ThrowPredictor::Judge(const GameManager& game, float dt) {
  Verdict v;
  auto no = [&v](const char* why) {
    v.hit = false;
    v.why = why;
    return v;
  };
  if (game.State() != GameState::Play) return no("the game is not in play");
  const engine::Object* weapon = game.WeaponObject();
  const auto* controller = weapon ? weapon->GetComponent<WeaponController>() : nullptr;
  const auto* collider = weapon ? weapon->GetComponent<engine::Collider2D>() : nullptr;
  if (!controller || !controller->Information || !collider) return no("no weapon");
  if (!controller->IsLoaded() || controller->CanMove()) return no("the weapon is not ready");
  const ChapterManager* chapters = ChapterManager::Instance.Get();
  const Chapter* chapter = chapters ? chapters->CurrentChapter() : nullptr;
  const engine::Object* shieldObject = chapter ? chapter->ShieldObject() : nullptr;
  const Shield* shield = shieldObject ? shieldObject->GetComponent<Shield>() : nullptr;
  const engine::Object* enemyObject = chapter ? chapter->EnemyObject() : nullptr;
  if (!shield || !enemyObject) return no("no level");
  if (!shield->Started() || !shield->CurrentSegment().running) return no("the shield is not turning");
  if (shield->RotationRoutines() != 1) return no("two turns overlap");
  const engine::CircleCollider2D* body = nullptr;
  for (auto* c : enemyObject->GetComponentsInChildren<engine::CircleCollider2D>())
    if (c->GetObject().tag == "Enemy Armature") body = c;
  if (!body) return no("no enemy body");

  static Ring ring;  // the autoplay judges on the main thread only
  ringOf(*shield, ring);
  const engine::Vec3 bodyCentre = body->GetObject().TransformPoint({body->Offset().x, body->Offset().y, 0});
  const engine::Vec3 bodyScale = body->GetObject().LossyScale();
  const P enemy{bodyCentre.x, bodyCentre.y};
  const float enemyRadius = body->Radius() * std::max(std::fabs(bodyScale.x), std::fabs(bodyScale.y));

  float hitClip = 0;
  if (const auto* animator = weapon->GetComponent<engine::Animator>())
    for (const auto& clip : animator->Clips())
      if (clip.name == "BasicWeaponHit") {
        hitClip = clip.length;
        break;
      }

  const engine::Vec3 scale = weapon->LossyScale();
  const engine::Collider2D::Box box = collider->Bounds({std::fabs(scale.x), std::fabs(scale.y)});
  const float halfWidth = std::max(-box.min.x, box.max.x) * kWidthFactor + kMargin;
  const float top = box.max.y + kMargin;
  const float bottom = box.min.y - kMargin;
  const float share = dt * static_cast<float>(controller->Information->Speed);
  const int stepFrames = std::max(1, static_cast<int>(std::ceil(engine::Time::FixedDeltaTime / dt - 1e-4)));
  const double now = engine::Time::GameTime();
  const double gapChange = shield->NextGapChangeTime();

  // Positions and angles frame by frame: index 0 is now, index j the end of the j-th frame.
  engine::Vec3 position = weapon->Position();
  static std::vector<float> ys, angles;  // kept from one judgement to the next, like the ring
  static std::vector<bool> known;
  ys.assign(1, position.y);
  angles.assign(1, shieldObject->EulerAngles().z);
  known.assign(1, true);
  Turn turn(shield->CurrentSegment(), dt);
  bool turning = true;
  int contact = -1, back = -1;
  const int horizon = static_cast<int>(std::ceil(3.0 / dt));
  for (int j = 1; j <= horizon; ++j) {
    position = engine::Vec3::Lerp(position, Constants::Game::WeaponEndPoint, share);
    float angle = angles.back();
    turning = turning && turn.Next(angle);
    ys.push_back(position.y);
    angles.push_back(angle);
    known.push_back(turning);

    // The weapon's move since the physics step that may lie up to stepFrames frames back.
    const int from = std::max(0, j - stepFrames);
    Box swept{position.x - halfWidth, std::min(ys[from], ys[j]) + bottom, position.x + halfWidth,
              std::max(ys[from], ys[j]) + top};
    const bool nearRing = swept.MaxDistance(ring.centre) >= ring.inner - kMargin &&
                          swept.MinDistance(ring.centre) <= ring.outer + kMargin;
    if (nearRing) {
      for (int k = from; k <= j; ++k)
        if (!known[k]) return no("the crossing falls after the shield's current turn");
      const bool gapsOpen = now + j * dt < gapChange - 1e-4;
      float clear = std::numeric_limits<float>::quiet_NaN();  // the angle tested last, found clear
      for (int k = std::max(from, 1); k <= j; ++k) {
        const float a0 = angles[k - 1], a1 = angles[k];
        const int samples = 1 + static_cast<int>(std::ceil(std::fabs(a1 - a0) / kAngleStep));
        for (int s = 0; s <= samples; ++s) {
          const float angle = a0 + (a1 - a0) * s / samples;
          if (angle == clear) continue;  // one move's last angle is mostly the next one's first
          if (blocked(ring, swept, angle, gapsOpen))
            return no(contact < 0 ? "a fragment is in the way" : "the weapon would reach the far side");
          clear = angle;
        }
      }
    }
    if (contact < 0 && swept.MinDistance(enemy) < enemyRadius - 0.02f) {
      contact = j;
      back = j + stepFrames + static_cast<int>(std::ceil(hitClip / dt)) + 2;
      v.framesToHit = j;
    }
    if (contact >= 0 && j >= back) {
      v.hit = true;
      return v;
    }
  }
  return no("the weapon does not reach the enemy");
}

}  // namespace app
