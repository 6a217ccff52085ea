// Game time, the unscaled clock and the tick count, as advanced by the running world. The game
// runs in fixed ticks of TickSeconds whatever the display does (engine::FrameClock), so each clock
// moves by whole ticks and a run is decided by its seed and the ticks of its inputs, never by the
// frame rate. Tests may step other durations.
// While the world's game clock is paused, game time and the play clock stand still and the
// unscaled clock runs on (for what runs while paused: the pause panel, the advert stand-in).
#pragma once
#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr int kTicksPerSecond = 240;
  static constexpr float TickSeconds = 1.0f / kTicksPerSecond;
  static constexpr float FixedDeltaTime = TickSeconds;  // one fixed step per tick

  static float DeltaTime() { return deltaTime_; }                  // game time of the last tick (s); 0 while paused
  static float UnscaledDeltaTime() { return unscaledDeltaTime_; }  // its unscaled duration (s)
  static double GameTime() { return gameTime_; }                   // seconds of game time since start
  static double RealTime() { return realTime_; }                   // seconds of the unscaled clock
  static double PlayRealTime() { return playRealTime_; }           // the unscaled clock, stopped while paused
  static uint64_t FrameCount() { return frameCount_; }             // ticks run since start
  // Milliseconds since a start, as a 32-bit signed count: the start plus the whole milliseconds
  // of the unscaled clock since it was set (counted in whole microseconds, so the count is exact
  // and the same on every build). The start is the system's millisecond clock when the world was
  // made, unless a run sets its own (a seed, a replay).
  static int32_t TickCount();
  // From this tick on, TickCount counts on from `startMs`.
  static void SetSimulatedTickStart(int64_t startMs);

 private:
  friend class World;
  // A tick of `dt` seconds; while the game clock is paused only the unscaled clock moves.
  static void Advance(float dt, bool paused);
  static void Reset();
  static inline float deltaTime_ = 0;
  static inline float unscaledDeltaTime_ = 0;
  static inline double gameTime_ = 0;
  static inline double realTime_ = 0;
  static inline double playRealTime_ = 0;
  static inline uint64_t frameCount_ = 0;
  static inline int64_t realMicroseconds_ = 0;
};

}  // namespace engine
