// A replay's own profile folder (see ScratchFolder.h).
#include "verify/ScratchFolder.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>
#include <system_error>

namespace verify {

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gapstrike-verify-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no folder for the replay's profile in " + pattern);
  _path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ec;  // a folder that cannot be removed is left behind, not a failed answer
  std::filesystem::remove_all(_path, ec);
}

}  // namespace verify
