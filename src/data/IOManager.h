// Saved object files: one object per file "<name>.dat" in the persistent data folder. The object
// is stored as one JSON document followed by a line break, which is self-delimiting: a write does
// not truncate the file, and a read stops at the end of the first document.
#pragma once
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "data/JsonRecord.h"

class IOManager {
 public:
  // Creates the data folder when missing and writes obj over the start of the file. Fails with
  // std::invalid_argument, touching nothing, when name is not a plain file name (empty, a
  // directory separator, ".."); passes every file error on.
  template <class T>
  static void WriteBinary(const std::string& name, const T& obj) {
    writeDocument(name, Utils::JsonRecord::Write(obj));
  }

  // The object read from "<name>.dat", or no value (with the log line "<name> file not found!")
  // when there is no such file. Fails when the file cannot be read or does not hold a T.
  template <class T>
  static std::optional<T> ReadBinary(const std::string& name) {
    auto document = readDocument(name);
    if (!document) return std::nullopt;
    try {
      return Utils::JsonRecord::ReadNew<T>(*document);
    } catch (const std::invalid_argument& e) {
      throw std::invalid_argument("IOManager: " + name + extension +
                                  " does not hold the object asked for: " + e.what());
    }
  }

 private:
  static inline const std::string extension = ".dat";
  static std::filesystem::path pathOf(const std::string& name);
  static void writeDocument(const std::string& name, const Utils::JsonRecord::Json& document);
  static std::optional<Utils::JsonRecord::Json> readDocument(const std::string& name);
};
