// Font files in the browser (see FaceFile.h): a file of the assets folder that the packed assets
// lack is fetched once from the same place beside the page (/assets/fonts/X is fonts/X there)
// and written into the page's file system when it arrives.
#include <emscripten/fetch.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>

#include "core/Loader.h"
#include "core/Log.h"
#include "render/FaceFile.h"

namespace engine {
namespace {
enum class State { Fetching, Failed };
std::map<std::string, State> requests;  // by path; a file that arrived is simply there

void arrived(emscripten_fetch_t* fetch) {
  const std::string path = static_cast<const char*>(fetch->userData);
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(fetch->data, 1, static_cast<size_t>(fetch->numBytes), out);
    std::fclose(out);
    requests.erase(path);
  } else {
    requests[path] = State::Failed;
  }
  delete[] static_cast<char*>(fetch->userData);
  emscripten_fetch_close(fetch);
}

void failed(emscripten_fetch_t* fetch) {
  const std::string path = static_cast<const char*>(fetch->userData);
  Log::Write("text: cannot fetch " + std::string(fetch->url) + " (status " + std::to_string(fetch->status) + ")");
  requests[path] = State::Failed;
  delete[] static_cast<char*>(fetch->userData);
  emscripten_fetch_close(fetch);
}
}  // namespace

bool FaceFile::Available(const std::string& path) {
  std::error_code error;
  if (std::filesystem::is_regular_file(path, error)) return true;
  const std::string folder = Loader::AssetDir() + "/";
  if (path.rfind(folder, 0) != 0 || requests.count(path)) return false;
  requests[path] = State::Fetching;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.onsuccess = arrived;
  attr.onerror = failed;
  char* userData = new char[path.size() + 1];
  std::memcpy(userData, path.c_str(), path.size() + 1);
  attr.userData = userData;
  emscripten_fetch(&attr, path.substr(folder.size()).c_str());
  return false;
}

}  // namespace engine
