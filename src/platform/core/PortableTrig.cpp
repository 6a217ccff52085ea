// Portable sine and cosine (see PortableTrig.h): the angle is brought into -pi/4..pi/4 by whole
// quarter turns (Cody-Waite, pi/2 in two parts), then a Taylor polynomial of that range, whose
// error (below 1e-13) is far under a float's last bit.
#include "core/PortableTrig.h"

#include <cmath>
#include <cstdint>

namespace engine {
namespace {
constexpr double kTwoOverPi = 0.63661977236758134308;
constexpr double kHalfPiHigh = 1.57079632673412561417;  // pi/2 to 33 bits: k * this is exact
constexpr double kHalfPiLow = 6.07710050650619224932e-11;

// sin and cos of r in -pi/4..pi/4.
double sinOfReduced(double r) {
  const double r2 = r * r;
  double p = 1.0 / 6227020800.0;  // 1/13!
  p = p * r2 - 1.0 / 39916800.0;
  p = p * r2 + 1.0 / 362880.0;
  p = p * r2 - 1.0 / 5040.0;
  p = p * r2 + 1.0 / 120.0;
  p = p * r2 - 1.0 / 6.0;
  return r + r * r2 * p;
}
double cosOfReduced(double r) {
  const double r2 = r * r;
  double p = 1.0 / 87178291200.0;  // 1/14!
  p = p * r2 - 1.0 / 479001600.0;
  p = p * r2 + 1.0 / 3628800.0;
  p = p * r2 - 1.0 / 40320.0;
  p = p * r2 + 1.0 / 720.0;
  p = p * r2 - 1.0 / 24.0;
  p = p * r2 + 0.5;
  return 1.0 - r2 * p;
}

// The quarter turns in x and what is left of it.
int64_t reduce(double x, double* r) {
  const double k = std::nearbyint(x * kTwoOverPi);  // exact, and the same everywhere (IEEE)
  *r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
  return static_cast<int64_t>(k);
}
}  // namespace

void SinCos(double radians, double* sine, double* cosine) {
  if (!std::isfinite(radians)) {
    *sine = *cosine = radians - radians;
    return;
  }
  double r = 0;
  const int64_t quarter = reduce(radians, &r) & 3;
  const double s = sinOfReduced(r), c = cosOfReduced(r);
  *sine = quarter == 0 ? s : quarter == 1 ? c : quarter == 2 ? -s : -c;
  *cosine = quarter == 0 ? c : quarter == 1 ? -s : quarter == 2 ? -c : s;
}

void SinCos(float radians, float* sine, float* cosine) {
  double s = 0, c = 0;
  SinCos(static_cast<double>(radians), &s, &c);
  *sine = static_cast<float>(s);
  *cosine = static_cast<float>(c);
}

float Sin(float radians) {
  if (!std::isfinite(radians)) return radians - radians;  // NaN, as the library gives
  double r = 0;
  switch (reduce(radians, &r) & 3) {
    case 0: return static_cast<float>(sinOfReduced(r));
    case 1: return static_cast<float>(cosOfReduced(r));
    case 2: return static_cast<float>(-sinOfReduced(r));
    default: return static_cast<float>(-cosOfReduced(r));
  }
}

float Cos(float radians) {
  if (!std::isfinite(radians)) return radians - radians;
  double r = 0;
  switch (reduce(radians, &r) & 3) {
    case 0: return static_cast<float>(cosOfReduced(r));
    case 1: return static_cast<float>(-sinOfReduced(r));
    case 2: return static_cast<float>(-cosOfReduced(r));
    default: return static_cast<float>(sinOfReduced(r));
  }
}

}  // namespace engine
