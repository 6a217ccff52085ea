// Sine and cosine that give the same bits on every build. The C library's sinf and cosf differ
// in the last bit between glibc and the browser build's libc, and a run must replay to the same
// state on both, so everything the simulation turns goes through these: plain IEEE-754 double
// arithmetic (no library call, no fused multiply-add), rounded to float once at the end.
#pragma once

namespace engine {

float Sin(float radians);
float Cos(float radians);
// Both at once, for a rotation (one reduction of the angle).
void SinCos(float radians, float* sine, float* cosine);
void SinCos(double radians, double* sine, double* cosine);  // to a double's precision

}  // namespace engine
