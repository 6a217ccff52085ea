// verify::ScratchFolder: a fresh folder for one replay's profile, removed with everything in it
// when the folder object goes. It is made under TMPDIR when that is set, else in memory under
// /dev/shm when there is one (the profile is thrown away, and on a busy disk each of the store's
// syncs can cost milliseconds), else in the system's temporary folder.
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
