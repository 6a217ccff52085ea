// Frame durations, fixed or measured (see FrameClock.h).
#include "core/FrameClock.h"

#include <algorithm>
#include <chrono>

#include "core/Time.h"

namespace engine {

// Gives each frame a duration, constant or measured, and turns it into whole ticks with the
// remainder carried over. An empty source is what marks a clock as fixed.
FrameClock FrameClock::Fixed(float frameSeconds) { return FrameClock(frameSeconds, {}); }

FrameClock FrameClock::Real(float firstFrameSeconds, Source source) {
  if (!source)
    source = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  return FrameClock(firstFrameSeconds, std::move(source));
}

float FrameClock::NextFrame() {
  if (!_source) return _frameSeconds;
  const double now = _source();
  // The first frame has no earlier reading to subtract.
  const double measured = _started ? now - _last : _frameSeconds;
  _last = now;
  _started = true;
  return static_cast<float>(std::clamp(measured, 0.0, static_cast<double>(kMaxFrameSeconds)));
}

int FrameClock::NextTicks() {
  _carried += NextFrame();
  const double tick = Time::TickSeconds;
  int ticks = 0;
  while (_carried + 1e-7 >= tick) {  // a frame of 1/60 s is four ticks, whatever the float rounding
    _carried -= tick;
    ++ticks;
  }
  // The tolerance above can take a tick slightly early and leave a tiny negative remainder, which
  // is dropped here.
  _carried = std::max(_carried, 0.0);
  return ticks;
}

}  // namespace engine
