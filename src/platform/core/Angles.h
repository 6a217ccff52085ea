// Angles: objects, descriptions and recipes give rotations in degrees; the maths takes radians.
// These are the one definition of pi and of the conversions, for the engine and the game.
#pragma once
#include <numbers>

namespace engine {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

}  // namespace engine
