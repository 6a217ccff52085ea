// The key-value store on SQLite. The database runs in WAL mode with synchronous=NORMAL: a commit
// survives the process being killed (not necessarily a power cut), and a save costs no fsync.
// A file that SQLite cannot read is reported with its path and left exactly as it is.
#include "store/KeyValueStore.h"

#include <sqlite3.h>
#include <unistd.h>
#include <map>
#include <stdexcept>
#include <system_error>

#include "core/ProcessState.h"
#include "store/DataFolder.h"
#include "store/PersistentFolder.h"

namespace engine {
namespace {

struct Connection {
  sqlite3* db = nullptr;
  std::filesystem::path file;
  std::map<std::string, sqlite3_stmt*> statements;
  int depth = 0;  // nesting of Transaction calls
  bool readOnly = false;
};

Connection& conn() {
  static Connection c;
  return c;
}

void closeConnection() {
  auto& c = conn();
  for (auto& [sql, s] : c.statements) sqlite3_finalize(s);
  c.statements.clear();
  if (c.db) sqlite3_close_v2(c.db);
  c.db = nullptr;
  c.file.clear();
  c.depth = 0;
  c.readOnly = false;
}

std::string& fileName() {
  static std::string name;
  return name;
}

const bool registered = ProcessState::Register([] {
  closeConnection();
  fileName().clear();
});

StoreError::Kind kindOf(int code) {
  switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return StoreError::Kind::Locked;
    case SQLITE_FULL: return StoreError::Kind::Full;
    default: return StoreError::Kind::Other;
  }
}

[[noreturn]] void fail(const std::filesystem::path& file, const std::string& what, sqlite3* db) {
  std::string msg = "key-value store " + file.string() + ": " + what;
  if (db) msg += ": " + std::string(sqlite3_errmsg(db));
  throw StoreError(db ? kindOf(sqlite3_extended_errcode(db)) : StoreError::Kind::Other, msg);
}

void exec(const char* sql, const char* what) {
  auto& c = conn();
  if (sqlite3_exec(c.db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(c.file, what, c.db);
}

// Opens file read-write, creating it when missing; true on success. On failure db is closed.
bool openReadWrite(const std::filesystem::path& file, sqlite3*& db, std::string& error) {
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, KeyValueStore::LockWaitMs);
    // Reading the journal mode is the first touch of the file: a file that is not a database
    // fails here, before anything is written to it.
    const char* setup =
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value);";
    rc = sqlite3_exec(db, setup, nullptr, nullptr, nullptr);
  }
  if (rc == SQLITE_OK) return true;
  error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (db) sqlite3_close_v2(db);
  db = nullptr;
  return false;
}

// Opens an existing file for reading only, as it stands: a read-only folder cannot hold the
// journal files WAL mode needs, so the file is read as immutable (nothing else writes it there).
bool openReadOnly(const std::filesystem::path& file, sqlite3*& db) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const std::string uri = "file:" + file.string() + "?immutable=1";
  int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return true;
  if (db) sqlite3_close_v2(db);
  db = nullptr;
  return false;
}

// The open connection for the current data folder, opened (and the folder created) on demand.
Connection& open() {
  (void)registered;
  auto& c = conn();
  auto file = KeyValueStore::FilePath();
  if (c.db && c.depth > 0) return c;
  // A file removed under the open connection (the data folder deleted) would take writes that
  // nobody can read again: it is opened afresh, and the folder made again.
  std::error_code gone;
  if (c.db && c.file == file && (c.readOnly || std::filesystem::exists(file, gone))) return c;
  closeConnection();
  std::string error;
  sqlite3* db = nullptr;
  bool readOnly = false;
  try {
    DataFolder::Create();
  } catch (const std::runtime_error& e) {
    error = e.what();
  }
  if (!error.empty() || !openReadWrite(file, db, error)) {
    // A store that cannot be written (a read-only folder or file) is still read when it can be.
    readOnly =
        (access(file.c_str(), W_OK) != 0 || access(file.parent_path().c_str(), W_OK) != 0) && openReadOnly(file, db);
    if (!readOnly)
      throw StoreError(StoreError::Kind::Other, "key-value store " + file.string() + " cannot be opened: " + error);
  }
  c.db = db;
  c.file = file;
  c.readOnly = readOnly;
  return c;
}

// A cached statement, reset and ready for binding.
sqlite3_stmt* statement(const char* sql) {
  auto& c = open();
  // Creates a null entry on first use, which the prepare below fills in through the reference. If
  // preparing fails, the entry is erased again.
  auto& s = c.statements[sql];
  if (!s && sqlite3_prepare_v2(c.db, sql, -1, &s, nullptr) != SQLITE_OK) {
    s = nullptr;
    c.statements.erase(sql);
    fail(c.file, "cannot prepare a statement", c.db);
  }
  sqlite3_reset(s);
  // Resetting alone keeps the old bindings, so the previous key and value are cleared separately.
  sqlite3_clear_bindings(s);
  return s;
}

// Finds key; true when a row is ready to read in column 0.
bool find(sqlite3_stmt* s, const std::string& key) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the binding does not depend on the
  // caller's string. On a found row the statement stays on it; the caller reads the column and
  // then resets.
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) fail(conn().file, "cannot read \"" + key + "\"", conn().db);
  return false;
}

void finishWrite(sqlite3_stmt* s, const std::string& key) {
  int rc = sqlite3_step(s);
  sqlite3_reset(s);
  if (rc != SQLITE_DONE) fail(conn().file, "cannot write \"" + key + "\"", conn().db);
  if (conn().depth == 0) PersistentFolder::Persist();  // committed on its own
}

constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
// Writing an existing key replaces its value and type in place: SetInt with 3 and then SetString
// with "x" leave one row holding the text.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";

}  // namespace

std::filesystem::path KeyValueStore::FilePath() {
  return DataFolder::Path() / (fileName().empty() ? "prefs.db" : fileName());
}

void KeyValueStore::SetFileName(const std::string& name) { fileName() = name; }

bool KeyValueStore::IsReadOnly() { return open().readOnly; }

bool KeyValueStore::HasKey(const std::string& key) {
  auto s = statement(kSelect);
  bool found = find(s, key);
  // Ends the read; a statement left on its row would keep a read transaction open. A key that
  // holds NULL still counts as found.
  sqlite3_reset(s);
  return found;
}

int32_t KeyValueStore::GetInt(const std::string& key) {
  auto s = statement(kSelect);
  // SQLite converts other types, so the text "12" reads as 12 and "abc" as 0.
  int32_t v = find(s, key) ? sqlite3_column_int(s, 0) : 0;
  sqlite3_reset(s);
  return v;
}

std::string KeyValueStore::GetString(const std::string& key) {
  auto s = statement(kSelect);
  std::string v;
  if (find(s, key)) {
    // The text is fetched before its byte count, because fetching may convert the value: a stored
    // integer 7 comes back as "7". SQL NULL gives a null pointer and leaves the result empty.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    if (text) v.assign(text, static_cast<size_t>(sqlite3_column_bytes(s, 0)));
  }
  sqlite3_reset(s);
  return v;
}

KeyValueStore::Raw KeyValueStore::GetRaw(const std::string& key) {
  auto s = statement(kSelect);
  Raw v;
  if (find(s, key)) {
    switch (sqlite3_column_type(s, 0)) {
      case SQLITE_INTEGER: v = static_cast<int64_t>(sqlite3_column_int64(s, 0)); break;
      case SQLITE_FLOAT: v = sqlite3_column_double(s, 0); break;
      case SQLITE_NULL: break;
      case SQLITE_BLOB: {
        auto bytes = static_cast<const char*>(sqlite3_column_blob(s, 0));
        v = Blob{std::string(bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)))};
        break;
      }
      default: {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        v = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 0)));
      }
    }
  }
  sqlite3_reset(s);
  return v;
}

void KeyValueStore::SetInt(const std::string& key, int32_t value) {
  auto s = statement(kUpsert);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 2, value);
  finishWrite(s, key);
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
  auto s = statement(kUpsert);
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  finishWrite(s, key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
  auto s = statement("DELETE FROM prefs WHERE key = ?1");
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  // Deleting a missing key also ends in SQLITE_DONE, so it is not an error.
  finishWrite(s, key);
}

void KeyValueStore::Transaction(const std::function<void()>& writes) {
  auto& c = open();
  if (c.depth == 0) exec("BEGIN IMMEDIATE", "cannot begin a transaction");
  ++c.depth;
  try {
    writes();
  } catch (...) {
    if (--c.depth == 0 && c.db) sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  if (--c.depth == 0) {
    if (sqlite3_exec(c.db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::string msg = "key-value store " + c.file.string() + ": cannot commit: " + sqlite3_errmsg(c.db);
      const StoreError::Kind kind = kindOf(sqlite3_extended_errcode(c.db));
      sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw StoreError(kind, msg);
    }
    PersistentFolder::Persist();
  }
}

void KeyValueStore::Close() { closeConnection(); }

}  // namespace engine
