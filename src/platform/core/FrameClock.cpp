// Frame durations, fixed or measured (see FrameClock.h).
#include "core/FrameClock.h"

#include <algorithm>
#include <chrono>

#include "core/Time.h"

namespace engine {

FrameClock FrameClock::Fixed(float frameSeconds) { return FrameClock(frameSeconds, {}); }

FrameClock FrameClock::Real(float firstFrameSeconds, Source source) {
  if (!source)
    source = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
  return FrameClock(firstFrameSeconds, std::move(source));
}

float FrameClock::NextFrame() {
  if (!source_) return frameSeconds_;
  const double now = source_();
  const double measured = started_ ? now - last_ : frameSeconds_;
  last_ = now;
  started_ = true;
  return static_cast<float>(std::clamp(measured, 0.0, static_cast<double>(kMaxFrameSeconds)));
}

int FrameClock::NextTicks() {
  carried_ += NextFrame();
  const double tick = Time::TickSeconds;
  int ticks = 0;
  while (carried_ + 1e-7 >= tick) {  // a frame of 1/60 s is four ticks, whatever the float rounding
    carried_ -= tick;
    ++ticks;
  }
  carried_ = std::max(carried_, 0.0);
  return ticks;
}

}  // namespace engine
