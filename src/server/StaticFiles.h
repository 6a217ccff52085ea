// The static files of a web folder (the browser build of the game), served beside the API so the
// page and the player service share one origin. Only regular files inside the folder are served:
// a path with "..", a NUL or a backslash is refused, and a symbolic link that leads out of the
// folder is not found. Files go out with their MIME type (application/wasm included), gzip when the
// client accepts it (a precompressed NAME.gz beside the file, else compressed here once and kept),
// and an ETag with "Cache-Control: no-cache": the build's file names carry no version, so a
// browser revalidates and gets 304 while the file is unchanged. Every reply carries the page's
// Content-Security-Policy.
#pragma once
#include <stdint.h>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/HttpServer.h"

namespace server {

// What the page may load and run: its own files only, WebAssembly compiled from them, and data:
// addresses for a script a link carries inline. deploy/nginx/gapstrike.conf sends the same.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self' data:; "
    "img-src 'self' data: blob:; style-src 'self'; object-src 'none'; base-uri 'self'; form-action 'none'; "
    "frame-ancestors 'none'";

class StaticFiles {
 public:
  // Throws std::runtime_error when the folder does not exist.
  explicit StaticFiles(const std::filesystem::path& folder);

  // The reply to a GET or HEAD of `path` (the request target without its query).
  HttpResponse Serve(const HttpRequest& request, const std::string& path);

  // The MIME type for a file name, by its extension.
  static const char* MimeType(const std::filesystem::path& file);

 private:
  struct Cached {
    std::filesystem::file_time_type modified;
    uintmax_t size = 0;
    std::shared_ptr<const std::string> bytes, gzipped;
  };

  // The file the path names inside the folder, or empty.
  std::filesystem::path resolve(const std::string& decoded) const;
  Cached load(const std::filesystem::path& file, bool wantGzip);

  std::filesystem::path _root;
  std::mutex _mutex;
  std::map<std::filesystem::path, Cached> _cache;
};

}  // namespace server
