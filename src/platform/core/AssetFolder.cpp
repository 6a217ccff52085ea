// Finding the assets folder (see AssetFolder.h).
#include "core/AssetFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

std::string ExecutableDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string DefaultAssetDir() {
#ifdef __EMSCRIPTEN__
  return "/assets";
#else
  if (const char* named = std::getenv("GAPSTRIKE_ASSETS"); named && *named) return named;
  const std::string bin = ExecutableDir();
  std::error_code ec;
  // Run from the build folder (or from nowhere it can tell): the source tree's assets, as edited.
  if (bin.empty() || std::filesystem::equivalent(bin, GAPSTRIKE_BUILD_DIR, ec)) return GAPSTRIKE_ASSET_DIR;
  return (std::filesystem::path(bin).parent_path() / "share" / "gapstrike").string();
#endif
}

}  // namespace engine
