// The reward chest's clock (see RewardClock.h).
#include "data/RewardClock.h"

#include <time.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "common/LocalClock.h"
#include "core/ProcessState.h"
#include "data/Player.h"

namespace DataContainer {
namespace {

double systemSeconds() {
  timespec t{};
#ifdef CLOCK_BOOTTIME
  if (clock_gettime(CLOCK_BOOTTIME, &t) != 0)  // counts the time a suspended device sleeps
#endif
    clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

int deviceZoneOffsetMinutes() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return static_cast<int>(local.tm_gmtoff / 60);
}

// The run's first reading, and what the two clocks did since.
struct Run {
  DateTime start;       // the device clock at the first reading
  double monotonicAt;   // the monotonic clock then
  DateTime device;      // the device clock at the last reading
  int64_t forward = 0;  // ticks the device clock went forward since the first reading
};

struct State {
  std::optional<Run> run;
  std::optional<int> zone;
  RewardClock::Source source;
};
State& state() {
  static State s;
  return s;
}
const bool registered = engine::ProcessState::Register([] { state() = State(); });

double monotonicNow() { return state().source ? state().source() : systemSeconds(); }
}  // namespace

DateTime RewardClock::Now() {
  (void)registered;
  State& s = state();
  const DateTime device = LocalClock::Now();
  const double monotonic = monotonicNow();
  if (!s.run) {
    ZoneOffsetMinutes();  // the run's zone is the one of its first reading
    s.run = Run{device, monotonic, device};
    return device;
  }
  Run& r = *s.run;
  r.forward += std::max<int64_t>((device - r.device).Ticks(), 0);
  r.device = device;
  const auto passed = static_cast<int64_t>((monotonic - r.monotonicAt) * TimeSpan::TicksPerSecond);
  const int64_t ticks = r.start.Ticks() + std::clamp<int64_t>(r.forward, 0, std::max<int64_t>(passed, 0));
  return DateTime::FromTicks(std::min(ticks, DateTime::MaxTicks));
}

int RewardClock::ZoneOffsetMinutes() {
  State& s = state();
  if (!s.zone) s.zone = deviceZoneOffsetMinutes();
  return *s.zone;
}

TimeSpan RewardClock::Remaining() { return Player::NextRewardTime() - Now(); }

bool RewardClock::LimitToOneInterval(int32_t intervalHours) {
  const DateTime now = Now();
  const TimeSpan interval = TimeSpan::FromHours(intervalHours);
  if (Player::NextRewardTime() - now <= interval) return false;
  Player::NextRewardTime(now + interval);
  return true;
}

void RewardClock::SetMonotonicSourceForTesting(Source source) { state().source = std::move(source); }

}  // namespace DataContainer
