// Process-wide state (the profile, the parameters, the audio settings, the managers' instances...)
// lives in statics across the code. Each holder registers a function that puts it back to its
// initial values, so that a test can start from a fresh process state.
#pragma once
#include <functional>

namespace engine {

class ProcessState {
 public:
  // Registers a reset; call it from a static initialiser next to the state it resets.
  static bool Register(std::function<void()> reset);
  // Runs every registered reset.
  static void ResetAll();
};

}  // namespace engine
