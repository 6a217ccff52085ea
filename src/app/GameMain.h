// The game executable's body: parses the command line, sets up the backends and runs a mode.
#pragma once

int RunGame(int argc, char** argv);
