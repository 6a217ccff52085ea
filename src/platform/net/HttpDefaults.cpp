// The time-out of requests that set none (see Http.h), shared by the desktop and the browser build.
#include <stdexcept>

#include "core/ProcessState.h"
#include "net/Http.h"

namespace engine {
namespace {

std::chrono::milliseconds& defaultTimeout() {
  static std::chrono::milliseconds t = Http::kDefaultTimeout;
  return t;
}
const bool registered = ProcessState::Register([] { defaultTimeout() = Http::kDefaultTimeout; });

}  // namespace

std::chrono::milliseconds Http::DefaultTimeout() {
  (void)registered;
  return defaultTimeout();
}

void Http::SetDefaultTimeout(std::chrono::milliseconds timeout) {
  if (timeout.count() <= 0) throw std::invalid_argument("HTTP time-out must be positive");
  defaultTimeout() = timeout;
}

}  // namespace engine
