// The persistent data folder: the default follows the XDG base directory rules.
#include "store/DataFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>

#include "core/ProcessState.h"

namespace engine {
namespace {
// Works out the data folder afresh on each request: the chosen path when one is set, otherwise a
// default built from the environment. An empty chosen path means no choice, which is also how Set
// and the process reset return to the default. Only Create touches the disk.
std::filesystem::path& chosen() {
  static std::filesystem::path p;
  return p;
}
const bool registered = ProcessState::Register([] { chosen().clear(); });

// An environment variable that holds an absolute path, or empty.
std::filesystem::path absoluteFromEnv(const char* name) {
  const char* v = std::getenv(name);
  if (!v || !*v) return {};
  std::filesystem::path p(v);
  // A relative value counts as unset: with XDG_DATA_HOME=data and HOME=/home/u, Default gives
  // /home/u/.local/share/gapstrike.
  return p.is_absolute() ? p : std::filesystem::path();
}
}  // namespace

std::filesystem::path DataFolder::Default() {
  if (auto xdg = absoluteFromEnv("XDG_DATA_HOME"); !xdg.empty()) return xdg / "gapstrike";
  if (auto home = absoluteFromEnv("HOME"); !home.empty()) return home / ".local" / "share" / "gapstrike";
  throw std::runtime_error("no data folder: neither XDG_DATA_HOME nor HOME names an absolute folder");
}

std::filesystem::path DataFolder::Path() {
  (void)registered;
  // Default runs only when nothing is chosen, so a chosen folder works even where neither variable
  // is usable.
  return chosen().empty() ? Default() : chosen();
}

void DataFolder::Set(const std::filesystem::path& folder) { chosen() = folder; }

std::filesystem::path DataFolder::Create() {
  auto p = Path();
  std::error_code ec;
  std::filesystem::create_directories(p, ec);
  // A folder that already exists is no error.
  if (ec || !std::filesystem::is_directory(p))
    throw std::runtime_error("cannot create data folder " + p.string() + ": " +
                             (ec ? ec.message() : std::string("a file is in the way")));
  return p;
}

}  // namespace engine
