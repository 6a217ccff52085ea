// Natively every face is a file of the assets: there or not, never coming.
#include "render/LazyFace.h"

#include <filesystem>
#include <system_error>

namespace engine::LazyFace {

State Find(const std::string& fontDir, const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(fontDir) / name, ec) ? State::Here : State::Absent;
}

unsigned Arrivals() { return 0; }

}  // namespace engine::LazyFace
