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
  const int64_t ms = s.ms + (_realMicroseconds - s.atMicroseconds) / 1000;
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void Time::SetSimulatedTickStart(int64_t startMs) { simulatedStart() = TickStart{startMs, _realMicroseconds}; }

void Time::Advance(float dt, bool paused) {
  _unscaledDeltaTime = dt;
  _deltaTime = paused ? 0 : dt;
  _gameTime += _deltaTime;
  if (!paused) _playRealTime += dt;
  _realTime += dt;
  _realMicroseconds += std::llround(static_cast<double>(dt) * 1e6);
  ++_frameCount;
}

void Time::Reset() {
  _deltaTime = 0;
  _unscaledDeltaTime = 0;
  _gameTime = 0;
  _realTime = 0;
  _playRealTime = 0;
  _frameCount = 0;
  _realMicroseconds = 0;
  systemStart() = TickStart{systemMilliseconds(), 0};
  if (simulatedStart()) simulatedStart()->atMicroseconds = 0;
}

}  // namespace engine
