// engine::FolderLock: one game process per data folder. Two processes on one folder would each
// write their own copy of the profile over the other's, so the game holds a lock on the file
// gapstrike.lock in the folder for as long as it runs, and a second start on the same folder is
// refused. The lock goes with the process (the system drops it when the process ends, however it
// ends). A folder where no lock file can be made (a read-only one, where nothing is saved) is not
// locked. In a browser the page lets one tab play at a time instead, and this does nothing.
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

namespace engine {

// Another process holds the data folder.
class FolderInUse : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FolderLock {
 public:
  // Locks `folder` (created when missing) for this process. Fails with FolderInUse naming the
  // folder when another process holds it.
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int _fd = -1;
};

}  // namespace engine
