// The persistent key-value store: integers and texts under text keys, kept in the SQLite file
// prefs.db of the data folder (table prefs(key TEXT PRIMARY KEY, value)). The store opens itself
// on first use and follows the data folder when that changes. Several writes can be grouped in one
// transaction so that a save lands whole or not at all, even if the process is killed mid-save.
// A store locked by another program is waited for only a few milliseconds (the caller runs on the
// frame and tries again later), and a store file deleted while open (its data folder removed) is
// made again at the next use instead of writing on into a file nobody can find.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>

namespace engine {

// A store operation that failed, with why: another program holds the store's lock, the disk (or
// the store's own size limit) is full, or anything else SQLite reports.
class StoreError : public std::runtime_error {
 public:
  enum class Kind { Locked, Full, Other };
  StoreError(Kind kind, const std::string& message) : std::runtime_error(message), _kind(kind) {}
  Kind WhatKind() const { return _kind; }

 private:
  Kind _kind;
};

class KeyValueStore {
 public:
  // Bytes stored as a blob (SQLite's BLOB type), kept apart from texts.
  struct Blob {
    std::string bytes;
    friend bool operator==(const Blob&, const Blob&) = default;
  };
  // A value as stored: missing (or SQL NULL), an integer, a real number, a text or a blob.
  using Raw = std::variant<std::monostate, int64_t, double, std::string, Blob>;

  static bool HasKey(const std::string& key);
  // The integer under key; 0 when the key is missing.
  static int32_t GetInt(const std::string& key);
  // The text under key; the empty text when the key is missing.
  static std::string GetString(const std::string& key);
  // The value under key exactly as stored, for diagnostics and copies.
  static Raw GetRaw(const std::string& key);
  static void SetInt(const std::string& key, int32_t value);
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);

  // Runs writes inside one transaction: every Set it makes lands, or none does (an exception
  // from writes rolls back and is passed on). Nested calls join the outer transaction. Failures
  // of the store itself are StoreErrors.
  static void Transaction(const std::function<void()>& writes);

  // The file the store uses: prefs.db in the data folder, unless another name is set.
  static std::filesystem::path FilePath();
  // Names the store's file inside the data folder (a debug run keeps a store of its own); empty:
  // back to prefs.db. Takes effect at the next use.
  static void SetFileName(const std::string& name);
  // True when the store could be opened for reading only (a read-only data folder or file):
  // reads work, every write fails. Opens the store when it is not open yet.
  static bool IsReadOnly();
  // How long a use waits for a lock another program holds before it fails as Locked.
  static constexpr int LockWaitMs = 4;
  // Closes the file; the next use opens it again.
  static void Close();
};

}  // namespace engine
