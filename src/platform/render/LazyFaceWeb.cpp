// The browser's faces fetched when needed: a face missing from the file system is asked of the
// page once (Module.onFaceWanted in web/page.js); the page calls gapstrike_face_arrived when it
// has written the file, or could not fetch it.
#include <emscripten.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "render/LazyFace.h"

namespace engine::LazyFace {
namespace {

EM_JS(void, askPageForFace, (const char* name), {
  if (Module.onFaceWanted) Module.onFaceWanted(UTF8ToString(name));
});

std::map<std::string, State>& asked() {
  static std::map<std::string, State> faces;
  return faces;
}

unsigned arrivals = 0;

}  // namespace

State Find(const std::string& fontDir, const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(std::filesystem::path(fontDir) / name, ec)) return State::Here;
  auto [it, first] = asked().try_emplace(name, State::Coming);
  if (first) askPageForFace(name.c_str());
  return it->second;
}

unsigned Arrivals() { return arrivals; }

}  // namespace engine::LazyFace

extern "C" {

// `fetched` is 0 when the page could not fetch the face: it is not asked for again in this run.
EMSCRIPTEN_KEEPALIVE void gapstrike_face_arrived(const char* name, int fetched) {
  engine::LazyFace::asked()[name] = fetched ? engine::LazyFace::State::Here : engine::LazyFace::State::Absent;
  ++engine::LazyFace::arrivals;
}
}
