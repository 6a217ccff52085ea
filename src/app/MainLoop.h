// The main loop around GameLoop::Frame, one per platform: the desktop calls the frame in a loop
// until the run is over; the browser build first loads the data folder from the browser's
// storage, then hands the frame to the page (one call per browser frame) and returns at once.
#pragma once
#include <functional>
#include <iosfwd>
#include <memory>

#include "app/GameLoop.h"

namespace app {

// Opens the run (may throw, like the GameLoop constructor).
using OpenGameLoop = std::function<std::unique_ptr<GameLoop>()>;

// Runs the game to its end and returns the exit status (desktop). In a browser: returns 0 at once,
// the run goes on frame by frame, and an error or the end of the run is written to the console.
int RunMainLoop(const OpenGameLoop& open, std::ostream& out);

}  // namespace app
