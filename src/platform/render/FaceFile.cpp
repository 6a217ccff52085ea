// Font files on the desktop (see FaceFile.h): there or not.
#include "render/FaceFile.h"

#include <filesystem>
#include <system_error>

namespace engine {

bool FaceFile::Available(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace engine
