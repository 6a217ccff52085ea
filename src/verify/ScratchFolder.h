// verify::ScratchFolder: a fresh folder under the system's temporary folder for one replay's
// profile, removed with everything in it when the folder object goes.
#pragma once
#include <filesystem>

namespace verify {

class ScratchFolder {
 public:
  // Fails with a runtime_error when no folder can be made.
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return _path; }

 private:
  std::filesystem::path _path;
};

}  // namespace verify
