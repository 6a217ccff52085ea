// The default store: one SQLite file in WAL mode, created with its schema and seed rows when missing.
// One connection, its prepared statements and a mutex that serialises the request threads on it.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "server/PlayerStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteStore : public PlayerStore {
 public:
  // Opens (or creates) the file; throws StoreError when it cannot.
  explicit SqliteStore(const std::string& path);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  std::optional<PlayerRecord> Find(const std::string& guid) override;
  bool Insert(const PlayerRecord& record) override;
  bool Update(const PlayerRecord& record) override;
  std::vector<Parameter> Parameters() override;

 private:
  struct Close {
    void operator()(sqlite3* db) const;
  };
  struct Finalize {
    void operator()(sqlite3_stmt* statement) const;
  };
  using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

  void exec(const char* sql);
  Statement prepare(const char* sql);
  [[noreturn]] void fail(const char* what);
  void createSchema();
  void bindRecord(sqlite3_stmt* statement, const PlayerRecord& record);

  std::mutex _mutex;
  std::unique_ptr<sqlite3, Close> _db;  // declared first: the statements finalise before it closes
  Statement _find, _insert, _update, _parameters;
};

}  // namespace server
