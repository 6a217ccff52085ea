// The shared random source (see Random.h).
#include "core/Random.h"

#include "core/ProcessState.h"

namespace engine {
namespace {
// Keeps one xorshift state in a function-local static, built on first use. Seeding replaces it
// whole, draw count included, and every integer or float draw advances it through next(), so the
// number and order of draws decide what each later caller gets.
struct State {
  uint32_t x, y, z, w;
  uint64_t draws;
};
State make(uint32_t seed) {
  // Spread the seed over the four words the way a Mersenne-Twister initialiser does.
  State s{};
  s.x = seed;
  // The + 1 keeps the state from being all zero, which xorshift could never leave: seed 0 gives y
  // = 1.
  s.y = s.x * 1812433253u + 1u;
  s.z = s.y * 1812433253u + 1u;
  s.w = s.z * 1812433253u + 1u;
  return s;
}
State& state() {
  static State s = make(0x5eed);
  return s;
}
void seed(uint32_t value) { state() = make(value); }
uint32_t next() {
  State& s = state();
  uint32_t t = s.x ^ (s.x << 11);
  s.x = s.y;
  s.y = s.z;
  s.z = s.w;
  s.w = s.w ^ (s.w >> 19) ^ t ^ (t >> 8);
  ++s.draws;
  return s.w;
}
const bool registered = ProcessState::Register([] { seed(0x5eed); });
}  // namespace

void Random::InitState(int32_t s) { seed(static_cast<uint32_t>(s)); }

int32_t Random::Range(int32_t min, int32_t max) {
  // Equal bounds use no draw, so the sequence stays where it was.
  if (min == max) return min;
  if (min > max) {
    int32_t t = min;
    min = max;
    max = t;
  }
  // Widened first, as max - min can exceed int32_t. Range(-2, 3) has span 5, so next() % 5 gives
  // -2..2.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int32_t>(min + static_cast<int64_t>(next() % span));
}

// 23 bits divided by their own maximum, so 1.0 can come out.
float Random::Value() { return static_cast<float>(next() & 0x7FFFFFu) / 8388607.0f; }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

uint64_t Random::Draws() { return state().draws; }

uint64_t Random::Fingerprint() {
  const State& s = state();
  return (static_cast<uint64_t>(s.x) << 32 ^ s.y) * 31 + (static_cast<uint64_t>(s.z) << 32 ^ s.w);
}

}  // namespace engine
