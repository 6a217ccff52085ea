// The data folder's lock on the desktop: flock on gapstrike.lock (see FolderLock.h).
#include "store/FolderLock.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <system_error>

namespace engine {

FolderLock::FolderLock(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const auto file = folder / "gapstrike.lock";
  _fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (_fd < 0) return;  // nothing can be written there either
  if (flock(_fd, LOCK_EX | LOCK_NB) == 0) return;
  const int error = errno;
  close(_fd);
  _fd = -1;
  if (error == EWOULDBLOCK)
    throw FolderInUse("another Gapstrike is already running on the data folder " + folder.string() +
                      " (--data-dir chooses another)");
}

FolderLock::~FolderLock() {
  if (_fd >= 0) close(_fd);  // closing drops the lock
}

}  // namespace engine
