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

  static float DeltaTime() { return _deltaTime; }                  // game time of the last tick (s); 0 while paused
  static float UnscaledDeltaTime() { return _unscaledDeltaTime; }  // its unscaled duration (s)
  static double GameTime() { return _gameTime; }                   // seconds of game time since start
  static double RealTime() { return _realTime; }                   // seconds of the unscaled clock
  static double PlayRealTime() { return _playRealTime; }           // the unscaled clock, stopped while paused
  static uint64_t FrameCount() { return _frameCount; }             // ticks run since start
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
  static inline float _deltaTime = 0;
  static inline float _unscaledDeltaTime = 0;
  static inline double _gameTime = 0;
  static inline double _realTime = 0;
  static inline double _playRealTime = 0;
  static inline uint64_t _frameCount = 0;
  static inline int64_t _realMicroseconds = 0;
};

}  // namespace engine
