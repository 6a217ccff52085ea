// Putting the process-wide state back to its initial values (see ProcessState.h).
#include "core/ProcessState.h"

#include <utility>
#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> r;
  return r;
}
}  // namespace

bool ProcessState::Register(std::function<void()> reset) {
  resets().push_back(std::move(reset));
  return true;
}

void ProcessState::ResetAll() {
  for (auto& r : resets()) r();
}

}  // namespace engine
