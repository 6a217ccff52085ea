// The local clock through localtime_r, and its frozen value for tests.
#include "common/LocalClock.h"

#include <chrono>
#include <ctime>

#include "core/ProcessState.h"

namespace {
namespace chr = std::chrono;

// Holds the optional frozen time that Now() consults before the system clock; SetNowForTesting and
// the registered reset both change this one object.
std::optional<DateTime>& frozenNow() {
  static std::optional<DateTime> n;
  return n;
}
const bool registered = engine::ProcessState::Register([] { frozenNow().reset(); });
}  // namespace

DateTime LocalClock::Now() {
  (void)registered;
  if (frozenNow()) return *frozenNow();
  auto now = chr::system_clock::now();
  std::time_t seconds = chr::system_clock::to_time_t(now);
  auto fraction = chr::duration_cast<chr::nanoseconds>(now - chr::system_clock::from_time_t(seconds));
  // to_time_t may round up, making the remainder negative; it then counts as zero.
  if (fraction.count() < 0) fraction = chr::nanoseconds(0);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0; a leap second, 60, is held at 59.
  DateTime d(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
             local.tm_sec > 59 ? 59 : local.tm_sec);
  // Passed in 100 ns units: 0.25 s gives 2,500,000.
  return d + TimeSpan(fraction.count() / 100);
}

void LocalClock::SetNowForTesting(std::optional<DateTime> now) { frozenNow() = now; }
