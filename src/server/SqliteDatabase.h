// The default store: one SQLite file in WAL mode, created with its schema and seed rows when missing.
// The service is the file's only user: the file is opened in exclusive locking mode, which keeps
// the WAL's index in the process's memory instead of a shared "-shm" file (a mapped file that
// another program could truncate under it would kill the process with SIGBUS), and keeps other
// programs out while it runs. One connection, its prepared statements and a mutex that serialises
// the database threads on it; a point read takes microseconds, far below the cost of its request.
// Before each write the open file is compared with the path: a file deleted or replaced under the
// service would take writes that no later start sees, so they are refused (DatabaseUnavailable).
// Reads are refused alike, as they would serve what no later start sees either; a read asks only
// whether the opened file still has a name (one fstat: a file deleted, or renamed over, has none).
#pragma once
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/DailyBoard.h"
#include "server/ParameterRow.h"
#include "server/PlayerDatabase.h"
#include "server/PlayerEntry.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteDatabase : public PlayerDatabase {
 public:
  // Opens (or creates) the file; throws DatabaseError when it cannot.
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  bool Insert(const PlayerEntry& record) override;
  UpdateResult Update(const PlayerEntry& record) override;
  std::optional<std::string> FindJson(const std::string& guid) override;
  // Reads at once unless a write holds (or waits for) the connection; behind another read it waits,
  // as a read takes microseconds.
  bool TryFindJson(const std::string& guid, std::optional<std::string>& json) override;
  std::vector<ParameterRow> Parameters() override;
  DailyStanding SubmitDaily(const DailyAttempt& attempt) override;
  DailyTop DailyBoardTop(int64_t day, int limit) override;
  DailyNeighbours DailyBoardAround(int64_t day, const std::string& guid, int each) override;
  bool TryDailyBoardAround(int64_t day, const std::string& guid, int each, DailyNeighbours& around) override;
  std::optional<std::string> DailyReplay(int64_t day, const std::string& run) override;
  int Concurrency() const override { return 1; }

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
  void bindRecord(sqlite3_stmt* statement, const PlayerEntry& record);
  // FindJson under the lock the caller holds.
  std::optional<std::string> findJson(const std::string& guid);
  // Throws DatabaseUnavailable unless the path still names the file that was opened; `quick`: only
  // unless the opened file has lost its name.
  void checkFile(bool quick) const;
  // The counts of the day's tree nodes, under the lock the caller holds.
  std::map<int64_t, int64_t> counts(int64_t day, const std::vector<int64_t>& nodes);
  // Up to `limit` entries of a board statement (day, ..., limit) whose middle parameters bind does.
  template <class Bind>
  std::vector<DailyEntry> entries(sqlite3_stmt* statement, const Bind& bind);
  DailyStanding submitDaily(const DailyAttempt& attempt);
  DailyNeighbours dailyBoardAround(int64_t day, const std::string& guid, int each);
  // Takes the connection for a read on the calling thread, unless a write holds or waits for it.
  std::optional<std::unique_lock<std::mutex>> readAtOnce();

  std::string _path;
  int _file = -1;  // the opened file, to compare with the path; closed after the connection

  // Each on a cache line of its own: every read takes the mutex after it reads the count, and a
  // count beside the mutex would be taken from the other I/O thread's cache at each read.
  alignas(64) std::mutex _mutex;
  alignas(64) std::atomic<int> _writes{0};  // writes holding or waiting for the mutex
  struct FileCloser {
    int& file;
    ~FileCloser();
  } _fileCloser{_file};                 // declared before the connection: closes the file after it
  std::unique_ptr<sqlite3, Close> _db;  // declared first: the statements finalise before it closes
  Statement _find, _insert, _update, _updateOnRevision, _parameters;
  Statement _playerName, _findEntry, _insertEntry, _replaceEntry, _top, _better, _worse, _replay, _count, _addCount;
};

}  // namespace server
