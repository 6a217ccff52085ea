// A new, empty folder of a test's own in the system's temp folder; the test removes it again.
#pragma once
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

// Named `prefix` and six random characters, e.g. "gapstrike-data-a1B2c3". Throws (which fails the
// running test) when no folder can be made.
inline std::filesystem::path MakeTempFolder(const std::string& prefix) {
  std::string path = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(path.data())) throw std::runtime_error("cannot make a temp folder like " + path);
  return path;
}
