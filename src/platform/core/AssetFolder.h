// Where the game's assets are when nothing on the command line names them (Loader::AssetDir()
// answers with this until Loader::SetAssetDir is called, e.g. for --assets DIR):
//   1. the folder the GAPSTRIKE_ASSETS environment variable names, when it is set;
//   2. for an executable in the build folder, the assets folder of the source tree it came from;
//   3. share/gapstrike beside the executable's folder, as `cmake --install` lays a game out
//      (PREFIX/bin/gapstrike and PREFIX/share/gapstrike), wherever the prefix was moved to.
// The web build's assets are at /assets in its virtual file system.
#pragma once
#include <string>

namespace engine {

std::string DefaultAssetDir();

// The folder of the running executable, or empty when it cannot be told.
std::string ExecutableDir();

}  // namespace engine
