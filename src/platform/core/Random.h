// The shared random source: the one process-wide pseudo-random generator (xorshift128).
#pragma once
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(int32_t seed);
  // Uniform integer with min <= n < max; min when the bounds are equal.
  static int32_t Range(int32_t min, int32_t max);
  // Uniform float in min..max, both ends included.
  static float Range(float min, float max);
  // Uniform float in 0..1, both ends included.
  static float Value();
  // Number of values drawn since the last InitState (for tests).
  static uint64_t Draws();
  // The generator's whole state folded into one number (for a run's state hash).
  static uint64_t Fingerprint();
};

}  // namespace engine
