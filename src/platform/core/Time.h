// Game time, the unscaled clock, the duration of the last frame and the system tick count, as
// advanced by the running world. Headless runs advance the clocks by the simulated frame duration.
// While the world's game clock is paused, game time stands still and the unscaled clock runs on.
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  static float DeltaTime() { return deltaTime_; }        // game time of the last frame (s); 0 while paused
  static float UnscaledDeltaTime() { return unscaledDeltaTime_; }  // its real duration (s)
  static double GameTime() { return gameTime_; }         // seconds of game time since start
  static double RealTime() { return realTime_; }         // seconds of the unscaled clock
  static uint64_t FrameCount() { return frameCount_; }
  static constexpr float FixedDeltaTime = 0.02f;
  // Milliseconds since the system started, as a 32-bit signed count. When a simulated start is
  // set, the count is that start plus the unscaled clock, so seeded headless runs repeat.
  static int32_t TickCount();
  static void SetSimulatedTickStart(int64_t startMs);
  static void ClearSimulatedTicks();

 private:
  friend class World;
  // A frame of `dt` seconds; while the game clock is paused only the unscaled clock moves.
  static void Advance(float dt, bool paused = false);
  static void Reset();
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline double gameTime_ = 0;
  static inline double realTime_ = 0;
  static inline uint64_t frameCount_ = 0;
};

}  // namespace engine
