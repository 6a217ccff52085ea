// The browser's main loop: the data folder is loaded from the browser's storage first, then the
// page calls the frame once per browser frame (emscripten_set_main_loop), because a page that
// does not return to the browser never draws (see MainLoop.h).
#include <emscripten.h>

#include <iostream>

#include "app/MainLoop.h"
#include "store/PersistentFolder.h"

namespace app {
namespace {

// The page counts the frames shown and notes when the first one was (its tests and benchmarks
// read Module.frameCount and Module.firstFrameAt, in ms since the navigation began); the first
// one takes the loading bar away. Module.frameWorkMs adds up the time the page's own work took
// in each frame (the benchmark's per-frame figure).
EM_JS(void, tellPageFrameShown, (), {
  Module.frameWorkMs = (Module.frameWorkMs || 0) + (performance.now() - Module.frameStartedAt);
  if (!Module.frameCount) {
    Module.firstFrameAt = performance.now();
    if (Module.onFirstFrame) Module.onFirstFrame();
  }
  Module.frameCount = (Module.frameCount || 0) + 1;
});

// The page's work before each frame's input is read (web/page.js hands over what was typed).
EM_JS(void, tellPageFrameStarts, (), {
  Module.frameStartedAt = performance.now();
  if (Module.beforeFrame) Module.beforeFrame();
});

struct Run {
  OpenGameLoop open;
  std::ostream* out = nullptr;
  std::unique_ptr<GameLoop> loop;
};

Run& run() {
  static Run r;
  return r;
}

void frame() {
  Run& r = run();
  bool more = false;
  tellPageFrameStarts();
  try {
    more = r.loop->Frame();
  } catch (const std::exception& e) {
    std::cerr << "gapstrike: " << e.what() << std::endl;
  }
  tellPageFrameShown();
  if (more) return;
  emscripten_cancel_main_loop();
  const int status = r.loop->Finish(*r.out);
  r.loop.reset();
  // The page's tests and scripts read the end of a run from this line.
  std::cout << "gapstrike: the run ended with status " << status << std::endl;
}

void start() {
  Run& r = run();
  try {
    r.loop = r.open();
  } catch (const std::exception& e) {
    std::cerr << "gapstrike: " << e.what() << std::endl;
    return;
  }
  emscripten_set_main_loop(frame, 0, false);
}

}  // namespace

int RunMainLoop(const OpenGameLoop& open, std::ostream& out) {
  run().open = open;
  run().out = &out;
  engine::PersistentFolder::Load(start);
  return 0;
}

}  // namespace app
