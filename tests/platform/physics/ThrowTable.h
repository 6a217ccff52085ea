// A seeded table of throws through a turning ring whose fragments switch off (and on) in the
// frames of the throws, the way the shield's gaps do: each fragment's scale is animated for 0.3 s,
// then its collider switches. Every frame is recorded, so a throw's outcome can be judged against
// the collider states of every frame it flew through. Shared by the test and the benchmark.
#pragma once
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "core/Reflection.h"
#include "core/Testing.h"
#include "core/Time.h"
#include "physics/Collider2D.h"
#include "physics/Physics2D.h"
#include "physics/PhysicsSystem2D.h"
#include "physics/PhysicsTypes.h"

namespace throw_table {

constexpr int kFragments = 8;
constexpr float kInner = 1.7f, kOuter = 2.1f;  // the ring's radii
constexpr float kSpan = 40, kPitch = 45;       // degrees: each fragment, and fragment to fragment
constexpr float kWeaponRadius = 0.15f, kWeaponSpeed = 100, kRingY = 3;
constexpr float kSwitchAfter = 0.3f, kGrownScale = 1.05f;
// A weapon this high has crossed the ring's lower side wherever it aims and is short of the
// upper side even after one more frame's move at 20 fps.
constexpr float kPastLowerSide = 2.1f;

// One throw: the ring's turn, which fragment switches and how, when the throw starts.
struct Throw {
  float phase = 0, turnSpeed = 0;  // degrees, degrees per second
  int fragment = 0;
  bool switchesOff = true;         // the out animation (then off) or the in animation (then on)
  float throwAt = 0, x = 0;        // seconds after the animation starts; the weapon's x
};

inline std::vector<Throw> Table(int count, unsigned seed) {
  std::mt19937 random(seed);
  auto uniform = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
  std::vector<Throw> out;
  for (int i = 0; i < count; ++i) {
    Throw t;
    t.phase = uniform(0, 360);
    t.turnSpeed = uniform(-90, 90);
    t.switchesOff = i % 2 == 0;
    // The weapon reaches the ring about 0.02 s after the throw, around the moment of the switch,
    // and crosses a fragment in less than a physics step.
    t.throwAt = uniform(0.24f, 0.31f);
    // It aims through the fragment that is lowest when it gets there.
    const float arrival = t.throwAt + 0.02f;
    const float ring = t.phase + t.turnSpeed * arrival;
    const float bottom = std::fmod(std::fmod(270 - ring, 360) + 360, 360);
    t.fragment = static_cast<int>(std::floor(bottom / kPitch)) % kFragments;
    const float centre = (t.fragment * kPitch + kSpan / 2 + ring) * 3.14159265f / 180.0f;
    t.x = 0.5f * (kInner + kOuter) * std::cos(centre) + uniform(-0.35f, 0.35f);
    out.push_back(t);
  }
  return out;
}

// What one frame ended with.
struct Frame {
  float weaponY = 0, ringAngle = 0, scale = 1;
  bool solid = true;  // the switching fragment's collider
};

// Plays one throw, all in one Update so the order within a frame is the game's: the weapon moves,
// then the ring turns and the fragment animates and switches.
class ThrowDriver : public engine::Component {
 public:
  Throw plan;
  std::vector<Frame> frames;
  bool hit = false;
  bool done = false;  // the weapon moves no more
  size_t flown = 0;  // frames the weapon flew through before it was stopped
  engine::Object* weapon = nullptr;
  engine::Object* ring = nullptr;
  engine::Object* fragment = nullptr;
  float elapsed = 0;

  void Update() override {
    const float dt = engine::Time::DeltaTime();
    elapsed += dt;
    if (!hit && !done && elapsed > plan.throwAt) {
      engine::Vec3 p = weapon->Position();
      p.y += kWeaponSpeed * dt;
      weapon->SetPosition(p);
    }
    ring->SetLocalEulerAngles({0, 0, plan.phase + plan.turnSpeed * elapsed});
    const float f = std::fmin(1.0f, elapsed / kSwitchAfter);
    const float s = plan.switchesOff ? 1 + (kGrownScale - 1) * f : kGrownScale + (1 - kGrownScale) * f;
    fragment->localScale = {s, s, 1};
    auto* collider = fragment->GetComponent<engine::Collider2D>();
    if (elapsed + 1e-6f >= kSwitchAfter) collider->SetEnabled(!plan.switchesOff);
    frames.push_back({weapon->Position().y, plan.phase + plan.turnSpeed * elapsed, s, collider->Enabled()});
  }
  static void Reflect(engine::TypeBuilder<ThrowDriver>&) {}
};

// Stops the weapon at its first fragment, as the game's weapon does.
class StopOnFragment : public engine::Component {
 public:
  ThrowDriver* driver = nullptr;
  void OnTriggerEnter2D(const engine::Collider2D&) override {
    if (driver->hit) return;
    driver->hit = true;
    driver->flown = driver->frames.size();
    GetObject().SetPosition(engine::Physics2D::ContactPosition(GetObject()));
    engine::Physics2D::Teleport(GetObject());
  }
  static void Reflect(engine::TypeBuilder<StopOnFragment>&) {}
};

inline std::string FragmentPoints(int index) {
  const float k = 3.14159265f / 180.0f, from = index * kPitch, to = from + kSpan;
  std::string pts;
  constexpr int kArc = 11;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kArc; ++i) {
      const float t = pass == 0 ? static_cast<float>(i) / (kArc - 1) : 1.0f - static_cast<float>(i) / (kArc - 1);
      const float r = pass == 0 ? kOuter : kInner, a = (from + (to - from) * t) * k;
      pts += (pts.empty() ? "[" : ",[") + std::to_string(r * std::cos(a)) + "," + std::to_string(r * std::sin(a)) + "]";
    }
  return "[" + pts + "]";
}

// The scene of one throw: every type registered already.
inline std::string Scene(const Throw& t) {
  std::string fragments;
  for (int i = 0; i < kFragments; ++i) {
    const bool solid = i != t.fragment || t.switchesOff;
    fragments += std::string(i ? "," : "") + R"({"name":"Fragment )" + std::to_string(i) +
                 R"(","components":[{"type":"PolygonCollider2D","isTrigger":true,"enabled":)" +
                 (solid ? "true" : "false") + R"(,"points":)" + FragmentPoints(i) + "}]}";
  }
  return R"({"objects":[{"name":"Ring","position":[0,)" + std::to_string(kRingY) + R"(],"rotation":[0,0,)" +
         std::to_string(t.phase) + R"(],"children":[)" + fragments +
         R"(]},{"name":"Weapon","position":[)" + std::to_string(t.x) + R"(,-1],"components":[
         {"type":"Rigidbody2D","bodyType":1},{"type":"CircleCollider2D","isTrigger":true,"radius":)" +
         std::to_string(kWeaponRadius) + R"(},{"type":"StopOnFragment"}]},{"name":"Driver","components":[{"type":"ThrowDriver"}]}]})";
}

inline void RegisterTypes() {
  engine::RegisterPhysicsTypes();
  engine::Types::RegisterComponent<ThrowDriver>("ThrowDriver");
  engine::Types::RegisterComponent<StopOnFragment>("StopOnFragment");
}

// How near the weapon came to a solid fragment during the throw, judged frame by frame from the
// recorded states (a fragment is solid in the stretch from one frame to the next when it is solid
// in either), finely sampled: the least distance between the weapon's centre and a solid fragment's
// area, less the weapon's radius (negative: they overlapped by that much).
inline float ClosestApproach(const Throw& t, const std::vector<Frame>& frames, float startY) {
  constexpr float k = 3.14159265f / 180.0f;
  auto distance = [&](float px, float py, int fragment, float scale) {
    const float r = std::hypot(px, py), r1 = kInner * scale, r2 = kOuter * scale;
    const float from = fragment * kPitch, to = from + kSpan;
    float angle = std::atan2(py, px) / k;
    angle = std::fmod(std::fmod(angle - from, 360) + 360, 360);
    if (angle <= kSpan) return std::fmax(std::fmax(r1 - r, r - r2), 0.0f);
    float best = 1e9f;
    for (float edge : {from, to}) {  // the nearest point lies on one of the two straight sides
      const float ux = std::cos(edge * k), uy = std::sin(edge * k);
      const float along = std::fmin(std::fmax(px * ux + py * uy, r1), r2);
      best = std::fmin(best, std::hypot(px - along * ux, py - along * uy));
    }
    return best;
  };
  float closest = 1e9f;
  float y0 = startY, a0 = t.phase;
  Frame before = frames.empty() ? Frame{} : frames.front();
  before.solid = !t.switchesOff;
  before.scale = t.switchesOff ? 1 : kGrownScale;
  for (const Frame& f : frames) {
    const bool solid = f.solid || before.solid;
    const float scale = f.solid ? f.scale : before.scale;
    constexpr int kSamples = 256;
    for (int s = 0; s <= kSamples; ++s) {
      const float u = static_cast<float>(s) / kSamples;
      const float y = y0 + (f.weaponY - y0) * u, a = (a0 + (f.ringAngle - a0) * u) * k;
      // The weapon's centre in the ring's frame.
      const float wx = t.x, wy = y - kRingY;
      const float lx = std::cos(a) * wx + std::sin(a) * wy, ly = -std::sin(a) * wx + std::cos(a) * wy;
      for (int i = 0; i < kFragments; ++i) {
        const bool switching = i == t.fragment;
        if (switching && !solid) continue;
        closest = std::fmin(closest, distance(lx, ly, i, switching ? scale : 1.0f) - kWeaponRadius);
      }
    }
    y0 = f.weaponY;
    a0 = f.ringAngle;
    before = f;
  }
  return closest;
}

struct Outcome {
  bool hit = false;
  float closest = 0;  // see ClosestApproach
};

// Plays the throw at `fps` until the weapon is stopped or through the ring's lower side (inside
// the ring, short of its far side).
inline Outcome Play(const Throw& t, int fps) {
  engine::testing::TestWorld w;
  auto roots = w.Spawn(Scene(t));
  auto* driver = roots[2]->GetComponent<ThrowDriver>();
  driver->plan = t;
  driver->ring = roots[0];
  driver->weapon = roots[1];
  driver->fragment = roots[0]->Child(static_cast<size_t>(t.fragment));
  roots[1]->GetComponent<StopOnFragment>()->driver = driver;
  const float dt = 1.0f / static_cast<float>(fps);
  while (!driver->hit && driver->elapsed < 1.0f && roots[1]->Position().y < kPastLowerSide) w.Step(1, dt);
  // Frames on until a physics step has swept the last move.
  driver->done = true;
  auto& physics = w.world().GetSystem<engine::PhysicsSystem2D>();
  const uint64_t steps = physics.StepCount();
  while (!driver->hit && physics.StepCount() == steps) w.Step(1, dt);
  if (!driver->hit) driver->flown = driver->frames.size();
  std::vector<Frame> flown = driver->frames;
  flown.resize(driver->flown);
  return {driver->hit, ClosestApproach(t, flown, -1)};
}

}  // namespace throw_table
