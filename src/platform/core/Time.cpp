// The clocks and the tick count (see Time.h).
#include "core/Time.h"

#include <chrono>
#include <cmath>
#include <optional>

#include "core/ProcessState.h"

namespace engine {
namespace {
struct TickStart {
  int64_t ms = 0;
  int64_t atMicroseconds = 0;  // the unscaled clock when the start was set
};
// A start set by the run (a seed, a replay) outlives the worlds made after it.
std::optional<TickStart>& simulatedStart() {
  static std::optional<TickStart> s;
  return s;
}
TickStart& systemStart() {
  static TickStart s;
  return s;
}
int64_t systemMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
const bool registered = ProcessState::Register([] { simulatedStart().reset(); });
}  // namespace

int32_t Time::TickCount() {
  const TickStart& s = simulatedStart() ? *simulatedStart() : systemStart();
  const int64_t ms = s.ms + (realMicroseconds_ - s.atMicroseconds) / 1000;
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void Time::SetSimulatedTickStart(int64_t startMs) { simulatedStart() = TickStart{startMs, realMicroseconds_}; }

void Time::Advance(float dt, bool paused) {
  unscaledDeltaTime_ = dt;
  deltaTime_ = paused ? 0 : dt;
  gameTime_ += deltaTime_;
  if (!paused) playRealTime_ += dt;
  realTime_ += dt;
  realMicroseconds_ += std::llround(static_cast<double>(dt) * 1e6);
  ++frameCount_;
}

void Time::Reset() {
  deltaTime_ = 0;
  unscaledDeltaTime_ = 0;
  gameTime_ = 0;
  realTime_ = 0;
  playRealTime_ = 0;
  frameCount_ = 0;
  realMicroseconds_ = 0;
  systemStart() = TickStart{systemMilliseconds(), 0};
  if (simulatedStart()) simulatedStart()->atMicroseconds = 0;
}

}  // namespace engine
