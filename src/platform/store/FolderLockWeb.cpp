// In a browser the page lets one tab play at a time (web/page.js): no folder lock here.
#include "store/FolderLock.h"

namespace engine {

FolderLock::FolderLock(const std::filesystem::path&) {}
FolderLock::~FolderLock() = default;

}  // namespace engine
