// Serving the web folder: resolving a path safely, MIME types, gzip and revalidation.
#include "server/StaticFiles.h"

#include <fmt/format.h>
#include <zlib.h>

#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <stddef.h>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

namespace server {
namespace {

namespace fs = std::filesystem;
namespace http = boost::beast::http;

// Answers GET and HEAD requests for the files of one folder. Serve is the way in: it decodes the
// path, refuses odd ones, has resolve turn the rest into a real file under _root, and takes the
// content from load. load shares _cache between requests under _mutex and rereads a file once its
// time or size differs. What the client accepts and the MIME type decide between plain and gzip
// bytes, and the ETag is made from the same cache entry as the body, so the two match.
HttpResponse textReply(http::status status, std::string text) {
  HttpResponse res{status, 11};
  res.set(http::field::content_type, "text/plain; charset=utf-8");
  res.body() = std::move(text);
  return res;
}

// The value 0 to 15, or -1 for any other character, which decodePath takes as a broken escape.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoding; nullopt for a broken escape.
std::optional<std::string> decodePath(std::string_view path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] != '%') {
      out += path[i];
      continue;
    }
    // Both digits must lie inside the path: "%4" at the end fails here, while "%2F" gives 2 * 16 +
    // 15 = 47, a slash. The output is not decoded again, so "%252e" ends as "%2e".
    if (i + 2 >= path.size() || hexDigit(path[i + 1]) < 0 || hexDigit(path[i + 2]) < 0) return std::nullopt;
    out += static_cast<char>(hexDigit(path[i + 1]) * 16 + hexDigit(path[i + 2]));
    i += 2;
  }
  return out;
}

// Text types match by prefix because theirs carry a charset. application/octet-stream is also what
// MimeType gives an unknown extension, so such files are compressed too.
bool isCompressible(const char* mime) {
  std::string_view m = mime;
  return m.starts_with("text/") || m == "application/javascript" || m == "application/json" ||
         m == "application/wasm" || m == "image/svg+xml" || m == "application/manifest+json" ||
         m == "application/octet-stream";
}

std::string readWhole(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in && !in.eof()) throw std::runtime_error("cannot read " + file.string());
  return bytes.str();
}

std::string gzip(const std::string& bytes) {
  // 15 is the largest window, and the added 16 makes zlib write a gzip header and trailer instead
  // of its own.
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib: cannot start compression");
  // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete;
  // the string is cut to the real length afterwards.
  std::string out(deflateBound(&z, bytes.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (rc != Z_STREAM_END) throw std::runtime_error("zlib: compression failed");
  return out;
}

// True when the Accept-Encoding header lists gzip without q=0.
bool acceptsGzip(std::string_view header) {
  size_t at = header.find("gzip");
  if (at == std::string_view::npos) return false;
  std::string_view rest = header.substr(at + 4);
  rest = rest.substr(0, rest.find(','));
  std::string compact;
  for (char c : rest)
    if (c != ' ') compact += c;
  // Position 4 is just after ";q=0": "gzip;q=0.000" leaves only zeros and dots and is refused,
  // while the 5 in "gzip;q=0.5" makes it accepted.
  return !(compact.starts_with(";q=0") && compact.find_first_not_of("0.", 4) == std::string::npos);
}

// The file clock counts from its own epoch (negative for today's files in libstdc++): the ETag
// takes the time since the Unix epoch, as a plain unsigned number.
uint64_t unixNanoseconds(fs::file_time_type time) {
  auto since = std::chrono::file_clock::to_sys(time).time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}

}  // namespace

StaticFiles::StaticFiles(const fs::path& folder) {
  std::error_code ec;
  // resolve compares canonical file paths with this one part by part, so the root must be
  // canonical as well.
  _root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(_root))
    throw std::runtime_error(fmt::format("the web folder {} is not a folder", folder.string()));
}

const char* StaticFiles::MimeType(const fs::path& file) {
  static const std::map<std::string, const char*> types = {
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "application/javascript"},
      {".mjs", "application/javascript"},
      {".wasm", "application/wasm"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".txt", "text/plain; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ogg", "audio/ogg"},
      {".wav", "audio/wav"},
      {".mp3", "audio/mpeg"},
      {".data", "application/octet-stream"},
  };
  auto it = types.find(file.extension().string());
  return it == types.end() ? "application/octet-stream" : it->second;
}

fs::path StaticFiles::resolve(const std::string& decoded) const {
  // The leading slash has to go: joining an absolute path to _root would replace _root altogether.
  fs::path relative = fs::path(decoded).relative_path();
  // "/" becomes index.html and "/docs/" becomes docs/index.html; "/docs" without the slash names a
  // folder and is not found.
  if (decoded.empty() || decoded.back() == '/') relative /= "index.html";
  std::error_code ec;
  fs::path file = fs::canonical(_root / relative, ec);
  if (ec || !fs::is_regular_file(file, ec)) return {};
  // Symbolic links are followed only while they stay inside the folder.
  auto [rootEnd, fileAt] = std::mismatch(_root.begin(), _root.end(), file.begin(), file.end());
  // The file is inside only if all parts of _root were matched. Comparing parts rather than text
  // keeps "/srv/web2/a" out of "/srv/web".
  if (rootEnd != _root.end()) return {};
  return file;
}

StaticFiles::Cached StaticFiles::load(const fs::path& file, bool wantGzip) {
  std::error_code ec;
  auto modified = fs::last_write_time(file, ec);
  uintmax_t size = fs::file_size(file, ec);
  // Held through reading and compressing, so simultaneous requests for a new file do that work
  // once while the others wait.
  std::lock_guard lock(_mutex);
  Cached& entry = _cache[file];
  // Null bytes mean a new entry, or one whose first read threw, so the next request tries again.
  // Replacing the entry also drops the gzip copy made from the old content.
  if (!entry.bytes || entry.modified != modified || entry.size != size) {
    entry = {modified, size, std::make_shared<const std::string>(readWhole(file)), nullptr};
  }
  if (wantGzip && !entry.gzipped && isCompressible(MimeType(file))) {
    fs::path precompressed = file;
    precompressed += ".gz";
    auto gzModified = fs::last_write_time(precompressed, ec);
    // A .gz older than its file would hold earlier content, so it is passed over and the bytes are
    // compressed here. It goes through resolve as well, since it may itself be a symbolic link out
    // of the folder.
    bool usable = !ec && fs::is_regular_file(precompressed) && gzModified >= modified &&
                  !resolve(precompressed.lexically_relative(_root).string()).empty();
    entry.gzipped = std::make_shared<const std::string>(usable ? readWhole(precompressed) : gzip(*entry.bytes));
  }
  // The copy shares ownership of the bytes, so a reply can still read them after another request
  // has replaced the entry.
  return entry;
}

HttpResponse StaticFiles::Serve(const HttpRequest& request, const std::string& path) {
  if (request.method() != http::verb::get && request.method() != http::verb::head) {
    HttpResponse res = textReply(http::status::method_not_allowed, "only GET and HEAD are served here");
    res.set(http::field::allow, "GET, HEAD");
    return res;
  }
  std::optional<std::string> decoded = decodePath(path);
  // Checked after decoding, so that "%00" and "%5C" are caught too; a NUL would end the name early
  // in the system call.
  if (!decoded || decoded->find('\0') != std::string::npos || decoded->find('\\') != std::string::npos)
    return textReply(http::status::bad_request, "the path is not a file path of this site");
  // Only a whole part equal to ".." is refused; a name such as "a..b" passes.
  for (const auto& part : fs::path(*decoded))
    if (part == "..") return textReply(http::status::bad_request, "the path is not a file path of this site");
  fs::path file = resolve(*decoded);
  if (file.empty()) return textReply(http::status::not_found, "no such file");

  const char* mime = MimeType(file);
  bool gzipped = acceptsGzip(request[http::field::accept_encoding]) && isCompressible(mime);
  Cached entry = load(file, gzipped);
  gzipped = gzipped && entry.gzipped;
  // Size and time in hex, so 4096 bytes starts as "1000-". The "-gz" suffix gives the two
  // encodings different tags, as their bytes differ.
  std::string etag = fmt::format("\"{:x}-{:x}{}\"", entry.size, unixNanoseconds(entry.modified), gzipped ? "-gz" : "");
  HttpResponse res{http::status::ok, 11};
  res.set(http::field::content_type, mime);
  res.set(http::field::cache_control, "no-cache");
  res.set(http::field::etag, etag);
  res.set(http::field::vary, "Accept-Encoding");
  res.set("Content-Security-Policy", kContentSecurityPolicy);
  // Only an exact match of the whole header gives 304; a list of tags or a weak "W/" tag gets the
  // full reply. The headers set above go out with both, the body only with the full one.
  if (request[http::field::if_none_match] == etag) {
    res.result(http::status::not_modified);
    return res;
  }
  if (gzipped) res.set(http::field::content_encoding, "gzip");
  res.body() = gzipped ? *entry.gzipped : *entry.bytes;
  return res;
}

}  // namespace server
