// The desktop's main loop: frames until the run is over (see MainLoop.h).
#include "app/MainLoop.h"

namespace app {

int RunMainLoop(const OpenGameLoop& open, std::ostream& out) {
  std::unique_ptr<GameLoop> loop = open();
  while (loop->Frame()) {
  }
  return loop->Finish(out);
}

}  // namespace app
