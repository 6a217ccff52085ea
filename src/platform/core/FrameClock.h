// engine::FrameClock: how long each frame lasts. A fixed clock gives every frame the same
// duration (headless, scripted and seeded runs, which must repeat exactly); a real clock gives
// each frame the time measured since the previous one, capped so that a stall (a window drag, a
// slow device, a breakpoint) does not make the game jump ahead. The time source is injectable,
// so a test drives the clock without waiting. The world runs in fixed ticks: a frame runs the whole
// ticks its duration holds, and what is left over is carried to the next frame.
//
//   engine::FrameClock clock = engine::FrameClock::Real(1.0f / 60);
//   while (running) world.RunFrame(clock.NextTicks());
#pragma once
#include <functional>
#include <utility>

namespace engine {

class FrameClock {
 public:
  // Seconds from any fixed origin, never going back.
  using Source = std::function<double()>;
  static constexpr float kMaxFrameSeconds = 1.0f / 20;

  // Every frame lasts `frameSeconds`.
  static FrameClock Fixed(float frameSeconds);
  // Each frame lasts the time measured by `source` since the previous one, at most
  // kMaxFrameSeconds; the first frame lasts `firstFrameSeconds`. The default source is the
  // system's monotonic clock.
  static FrameClock Real(float firstFrameSeconds, Source source = {});

  // The duration of the frame about to be stepped.
  float NextFrame();
  // The ticks of the frame about to be stepped (none when the frames are shorter than a tick and
  // the carried time has not reached one).
  int NextTicks();
  bool IsReal() const { return static_cast<bool>(_source); }

 private:
  FrameClock(float frameSeconds, Source source) : _frameSeconds(frameSeconds), _source(std::move(source)) {}
  float _frameSeconds;
  Source _source;
  double _last = 0;
  double _carried = 0;  // seconds of earlier frames not yet run as ticks
  bool _started = false;
};

}  // namespace engine
