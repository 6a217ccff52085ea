// The game executable's body: parses the command line, sets up the backends and runs a mode.
#pragma once

#include <iosfwd>

#include "app/CommandLine.h"

// The executable: the command line, then a run. Returns the exit status.
int RunGame(int argc, char** argv);
// A run with options already read (benchmarks use it); the autoplay's summary goes to `out`.
// Fails with an exception when the backend cannot open or a screen cannot load.
int RunGame(const app::GameOptions& options, std::ostream& out);
