// File side of IOManager: name checks, the untruncated write and the first-document read.
#include "data/IOManager.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <system_error>

#include "core/Log.h"
#include "store/DataFolder.h"

namespace {
// Closes the stream when an exception leaves writeDocument; unique_ptr skips the deleter for null,
// so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::filesystem::path IOManager::pathOf(const std::string& name) {
  // The text ".." is refused anywhere, so "a..b" fails too. An embedded NUL is refused because
  // c_str() would end the path there and another file would be opened.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
    throw std::invalid_argument("IOManager: \"" + name + "\" is not a plain file name");
  return engine::DataFolder::Path() / (name + extension);
}

void IOManager::writeDocument(const std::string& name, const Utils::JsonRecord::Json& document) {
  auto path = pathOf(name);
  engine::DataFolder::Create();
  // "r+b" writes from the first byte without truncating; "wb" only creates a missing file.
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "r+b"));
  // Only a missing file may reach "wb", which truncates; after any other failure, such as denied
  // access, the stored content stays as it was.
  if (!f && errno == ENOENT) f.reset(std::fopen(path.c_str(), "wb"));
  if (!f) throw std::runtime_error("IOManager: cannot open " + path.string() + ": " + std::strerror(errno));
  // With {"a":1} written over {"a":12345}, the bytes 45} remain after the new line break;
  // readDocument stops before them.
  const std::string text = Utils::JsonRecord::Dump(document) + "\n";
  if (std::fwrite(text.data(), 1, text.size(), f.get()) != text.size() || std::fflush(f.get()) != 0)
    throw std::runtime_error("IOManager: cannot write " + path.string() + ": " + std::strerror(errno));
  // release() gives up ownership first, so the deleter cannot close the stream a second time while
  // the result of fclose is still checked.
  if (std::fclose(f.release()) != 0)
    throw std::runtime_error("IOManager: cannot write " + path.string() + ": " + std::strerror(errno));
}

std::optional<Utils::JsonRecord::Json> IOManager::readDocument(const std::string& name) {
  auto path = pathOf(name);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    engine::Log::Write(name + " file not found!");
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("IOManager: cannot open " + path.string() + ": " + std::strerror(errno));
  Utils::JsonRecord::Json document;
  try {
    in >> document;  // reads the first document and stops there
  } catch (const nlohmann::json::exception& e) {
    // An empty file ends here too, as a parse error, whereas a missing one gives no value.
    throw std::runtime_error("IOManager: " + path.string() + " does not hold a saved object: " + e.what());
  }
  return document;
}
