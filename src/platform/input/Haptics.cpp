// Vibration (see Haptics.h).
#include "input/Haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include "core/ProcessState.h"

namespace engine {
namespace {
int requests = 0;
const bool registered = ProcessState::Register([] { requests = 0; });
}  // namespace

void Haptics::Vibrate(int milliseconds) {
  (void)registered;
  if (milliseconds <= 0) return;
  ++requests;
#ifdef __EMSCRIPTEN__
  emscripten_vibrate(milliseconds);  // navigator.vibrate where the browser has it
#endif
}

int Haptics::Requests() { return requests; }

}  // namespace engine
