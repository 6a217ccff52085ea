// A replay's own profile folder (see ScratchFolder.h).
#include "verify/ScratchFolder.h"

#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace verify {
namespace {

std::filesystem::path parentFolder() {
  const char* chosen = getenv("TMPDIR");
  if (chosen && *chosen) return chosen;
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK | X_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

}  // namespace

ScratchFolder::ScratchFolder() {
  std::string pattern = (parentFolder() / "gapstrike-verify-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no folder for the replay's profile in " + pattern);
  _path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;  // a folder that cannot be removed is left behind, not a failed answer
  std::filesystem::remove_all(_path, ec);
}

}  // namespace verify
