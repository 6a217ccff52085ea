// ParticleSystem: emission and motion of effect particles.
#include "render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Angles.h"
#include "core/Object.h"
#include "core/Time.h"

namespace engine {
namespace {
// Creates, moves and ages the particles of one effect, and tells how big and what colour each is
// now. Start emits the burst; each Update then emits what the rate asks for, moves all particles
// and drops those whose life is over. Emission reads the object's position and scale once, so
// particles already flying do not follow the object. Random draws come from the state `_rng`,
// seeded here: the final OR with 1 keeps the seed from being 0, a state Random01 could not leave.
uint32_t NextSeed() {
  static uint32_t counter = 0x9E3779B9u;
  counter = counter * 1664525u + 1013904223u;
  return counter | 1u;
}
}  // namespace

ParticleSystem::ParticleSystem() : _rng(NextSeed()) {}

float ParticleSystem::Random01() {
  _rng ^= _rng << 13;
  _rng ^= _rng >> 17;
  _rng ^= _rng << 5;
  // The upper 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
  return static_cast<float>(_rng >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Start() { Emit(burst); }

void ParticleSystem::Emit(int n) {
  const Vec3 origin = GetObject().Position();
  const Vec3 scale = GetObject().LossyScale();
  // Only the x scale counts, without its sign: a mirrored object of scale -2 gives 2.
  const float k = std::max(std::abs(scale.x), 1e-3f);
  for (int i = 0; i < n; ++i) {
    Particle p;
    const float angle = (direction + (Random01() - 0.5f) * spread) * kDegToRad;
    const float speed = (speedMin + (speedMax - speedMin) * Random01()) * k;
    const float startAngle = Random01() * 2 * kPi;
    // The square root spreads the starts evenly over the disc's area: a draw of 0.25 lands at half
    // the radius.
    const float startRadius = radius * k * std::sqrt(Random01());
    p.position = {origin.x + std::cos(startAngle) * startRadius, origin.y + std::sin(startAngle) * startRadius};
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // The floor keeps the life above 0, since SizeOf and ColorOf divide by it.
    p.life = std::max(0.01f, lifetime * (1 - lifetimeSpread * Random01()));
    p.size = k * (1 - sizeSpread * Random01());
    p.rotation = Random01() * 360;
    p.spin = (Random01() * 2 - 1) * spin;
    _particles.push_back(p);
  }
}

void ParticleSystem::Update() {
  const float dt = Time::DeltaTime();
  _elapsed += dt;
  if (rate > 0 && (duration <= 0 || _elapsed <= duration)) {
    // Fractions carry over: at 20 per second and steps of 0.016 s, the fourth frame reaches 1.28,
    // emits one and keeps 0.28.
    _emitted += rate * dt;
    const int n = static_cast<int>(_emitted);
    _emitted -= static_cast<float>(n);
    Emit(n);
  }
  // A drag times dt above 1 stops the particle instead of reversing it.
  const float keep = std::max(0.0f, 1 - drag * dt);
  for (auto& p : _particles) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity = p.velocity * keep;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  std::erase_if(_particles, [](const Particle& p) { return p.age >= p.life; });
}

float ParticleSystem::SizeOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  return p.size * (sizeStart + (sizeEnd - sizeStart) * t);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
  const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
  return {colorStart.r + (colorEnd.r - colorStart.r) * t, colorStart.g + (colorEnd.g - colorStart.g) * t,
          colorStart.b + (colorEnd.b - colorStart.b) * t, colorStart.a + (colorEnd.a - colorStart.a) * t};
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
  t.Field("sprite", &ParticleSystem::sprite)
      .Field("burst", &ParticleSystem::burst)
      .Field("rate", &ParticleSystem::rate)
      .Field("duration", &ParticleSystem::duration)
      .Field("lifetime", &ParticleSystem::lifetime)
      .Field("lifetimeSpread", &ParticleSystem::lifetimeSpread)
      .Field("speedMin", &ParticleSystem::speedMin)
      .Field("speedMax", &ParticleSystem::speedMax)
      .Field("direction", &ParticleSystem::direction)
      .Field("spread", &ParticleSystem::spread)
      .Field("radius", &ParticleSystem::radius)
      .Field("gravity", &ParticleSystem::gravity)
      .Field("drag", &ParticleSystem::drag)
      .Field("sizeStart", &ParticleSystem::sizeStart)
      .Field("sizeEnd", &ParticleSystem::sizeEnd)
      .Field("sizeSpread", &ParticleSystem::sizeSpread)
      .Field("spin", &ParticleSystem::spin)
      .Field("colorStart", &ParticleSystem::colorStart)
      .Field("colorEnd", &ParticleSystem::colorEnd)
      .Field("sortingOrder", &ParticleSystem::sortingOrder)
      .Field("additive", &ParticleSystem::additive);
}

}  // namespace engine
