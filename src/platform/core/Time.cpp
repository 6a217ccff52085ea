// The clocks and the system tick count (see Time.h).
#include "core/Time.h"

#include <chrono>
#include <optional>

#include "core/ProcessState.h"

namespace engine {
namespace {
std::optional<int64_t>& simulatedStart() {
  static std::optional<int64_t> s;
  return s;
}
const bool registered = ProcessState::Register([] { simulatedStart().reset(); });
}  // namespace

int32_t Time::TickCount() {
  if (simulatedStart())
    return static_cast<int32_t>(static_cast<uint32_t>(*simulatedStart() + static_cast<int64_t>(realTime_ * 1000.0)));
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void Time::SetSimulatedTickStart(int64_t startMs) { simulatedStart() = startMs; }
void Time::ClearSimulatedTicks() { simulatedStart().reset(); }

void Time::Advance(float dt, bool paused) {
  unscaledDeltaTime_ = dt;
  deltaTime_ = paused ? 0 : dt;
  gameTime_ += deltaTime_;
  realTime_ += dt;
  ++frameCount_;
}

void Time::Reset() {
  deltaTime_ = 0;
  unscaledDeltaTime_ = 0;
  gameTime_ = 0;
  realTime_ = 0;
  frameCount_ = 0;
}

}  // namespace engine
