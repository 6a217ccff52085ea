// Players and parameters in a SQLite file.
#include "server/SqliteDatabase.h"
#include "server/DailySql.h"
#include "server/Schema.h"
#include "server/ScoreTree.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <variant>

#include <utility>
#include "record/Cell.h"
#include "record/PlayerFields.h"

namespace server {
namespace {

// The nodes one count statement reads: a rank's at most.
constexpr int kCountedNodes = 22;

// A write holding or waiting for the connection, counted so that reads go to the database
// thread behind it rather than wait on the connection's thread.
class CountedWrite {
 public:
  explicit CountedWrite(std::atomic<int>& writes) : _writes(writes) { ++_writes; }
  ~CountedWrite() { --_writes; }
  CountedWrite(const CountedWrite&) = delete;
  CountedWrite& operator=(const CountedWrite&) = delete;

 private:
  std::atomic<int>& _writes;
};

// SQLite's allocation statistics are off in this process: with them, every allocation of SQLite
// (and a statement's step makes several, as this build has no lookaside memory) takes one global
// mutex, which the I/O threads reading at once would contend on; nothing here reads them. Set
// before main, as SQLite takes it only before its first use.
const bool kStatisticsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

// Leaves a shared statement ready for its next use, whatever happens to this one: reset, and its
// parameters unbound (so a parameter a use leaves out is NULL, and no bound text outlives its use).
class Reset {
 public:
  explicit Reset(sqlite3_stmt* s) : _s(s) {}
  ~Reset() {
    sqlite3_reset(_s);
    sqlite3_clear_bindings(_s);
  }

 private:
  sqlite3_stmt* _s;
};

// SQLite reads the text in place rather than copying it: every caller binds inside the scope of
// the statement's Reset, and the text outlives that scope unchanged.
void bindText(sqlite3_stmt* s, int index, const std::string& text) {
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

std::string columnText(sqlite3_stmt* s, int index) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, index));
  return p ? std::string(p, sqlite3_column_bytes(s, index)) : std::string();
}

}  // namespace

void SqliteDatabase::Close::operator()(sqlite3* db) const { sqlite3_close(db); }
void SqliteDatabase::Finalize::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

SqliteDatabase::FileCloser::~FileCloser() {
  if (file >= 0) ::close(file);
}

SqliteDatabase::SqliteDatabase(const std::string& path) : _path(path) {
  sqlite3* db = nullptr;
  int rc =
      sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  _db.reset(db);
  if (rc != SQLITE_OK)
    throw DatabaseError(
        fmt::format("cannot open the SQLite database {}: {}", path, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  sqlite3_busy_timeout(db, 2000);
  // Before the first access: only then does SQLite keep the WAL index in memory.
  exec("PRAGMA locking_mode=EXCLUSIVE");
  exec("PRAGMA journal_mode=WAL");
  // In WAL mode NORMAL keeps every commit whole; only the last commits before a power cut may be
  // lost, and commits do not wait for the disk.
  exec("PRAGMA synchronous=NORMAL");
  // Up to 256 MiB of pages in memory (about a million players): a read served from the cache
  // costs no system call, and all reads go through this one connection.
  exec("PRAGMA cache_size=-262144");
  createSchema();
  _file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (_file < 0) throw DatabaseError(fmt::format("cannot open the SQLite database {} to watch it", path));
  _find = prepare(FindPlayerSql(SqlDialect::Sqlite).c_str());
  _insert = prepare(InsertPlayerSql(SqlDialect::Sqlite).c_str());
  _update = prepare(UpdatePlayerSql(SqlDialect::Sqlite, false).c_str());
  _updateOnRevision = prepare(UpdatePlayerSql(SqlDialect::Sqlite, true).c_str());
  _parameters = prepare(
      "SELECT group_code, code, value, detail1, detail2, detail3 FROM parameter "
      "ORDER BY position");
  DailySql daily(SqlDialect::Sqlite);
  _playerName = prepare(daily.PlayerName.c_str());
  _findEntry = prepare(daily.FindEntry.c_str());
  _insertEntry = prepare(daily.InsertEntry.c_str());
  _replaceEntry = prepare(daily.ReplaceEntry.c_str());
  _top = prepare(daily.Top.c_str());
  _better = prepare(daily.Better.c_str());
  _worse = prepare(daily.Worse.c_str());
  _replay = prepare(daily.Replay.c_str());
  std::string nodes;
  for (int i = 0; i < kCountedNodes; ++i) nodes += fmt::format("{}?{}", i ? ", " : "", i + 2);
  _count = prepare(fmt::format("SELECT node, entries FROM daily_count WHERE day = ?1 AND node IN ({})", nodes).c_str());
  _addCount = prepare(
      "INSERT INTO daily_count (day, node, entries) VALUES (?1, ?2, ?3) "
      "ON CONFLICT (day, node) DO UPDATE SET entries = entries + excluded.entries");
}

SqliteDatabase::~SqliteDatabase() = default;

// Busy, out of space, a read or write error, a read-only file: the database may work again later.
void SqliteDatabase::fail(const char* what) {
  std::string message = fmt::format("SQLite {} on {}: {}", what, _path, sqlite3_errmsg(_db.get()));
  switch (sqlite3_errcode(_db.get()) & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_NOMEM: throw DatabaseUnavailable(message);
    default: throw DatabaseError(message);
  }
}

void SqliteDatabase::checkFile(bool quick) const {
  struct stat opened {
  }, named{};
  bool linked = fstat(_file, &opened) == 0 && opened.st_nlink > 0;
  if (quick && linked) return;
  bool present = ::stat(_path.c_str(), &named) == 0;
  if (linked && present && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) return;
  throw DatabaseUnavailable(
      fmt::format("the SQLite file {} was {} under the service", _path, present ? "replaced" : "deleted"));
}

void SqliteDatabase::exec(const char* sql) {
  if (sqlite3_exec(_db.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail("statement");
}

SqliteDatabase::Statement SqliteDatabase::prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v3(_db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) fail("prepare");
  return Statement(s);
}

// Creates the tables and, on a database without parameter rows, the seed rows, in one write
// transaction, so that two servers starting on the same new file seed it once.
void SqliteDatabase::createSchema() {
  exec("BEGIN IMMEDIATE");
  try {
    exec(SchemaSql(SqlDialect::Sqlite).c_str());
    exec(DailySql(SqlDialect::Sqlite).Schema.c_str());
    Statement revision = prepare("SELECT count(*) FROM pragma_table_info('player') WHERE name = 'revision'");
    if (sqlite3_step(revision.get()) != SQLITE_ROW) fail("table info");
    if (sqlite3_column_int(revision.get(), 0) == 0) exec(AddRevisionColumnSql(SqlDialect::Sqlite).c_str());
    Statement count = prepare("SELECT count(*) FROM parameter");
    if (sqlite3_step(count.get()) != SQLITE_ROW) fail("count");
    if (sqlite3_column_int(count.get(), 0) == 0) {
      Statement add = prepare(
          "INSERT INTO parameter (position, group_code, code, value, detail1, detail2, detail3) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
      int position = 0;
      for (const ParameterRow& p : ParameterRow::Seed()) {
        Reset guard(add.get());
        sqlite3_bind_int(add.get(), 1, ++position);
        int i = 2;
        for (const std::string* t : {&p.GroupCode, &p.Code, &p.Value, &p.Detail1, &p.Detail2, &p.Detail3})
          bindText(add.get(), i++, *t);
        if (sqlite3_step(add.get()) != SQLITE_DONE) fail("seed");
      }
    }
    exec("COMMIT");
  } catch (...) {
    sqlite3_exec(_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

// Cell i is parameter i + 1, where the statement has that parameter.
void SqliteDatabase::bindRecord(sqlite3_stmt* s, const PlayerEntry& r) {
  const size_t parameters = static_cast<size_t>(sqlite3_bind_parameter_count(s));
  for (size_t i = 0; i < r.Columns.size() && i < parameters; ++i) {
    const int index = static_cast<int>(i) + 1;
    if (auto number = std::get_if<int64_t>(&r.Columns[i]))
      sqlite3_bind_int64(s, index, *number);
    else if (auto text = std::get_if<std::string>(&r.Columns[i]))
      bindText(s, index, *text);
  }
}

// The file is checked before the connection is taken, so other reads do not wait on the check.
std::optional<std::string> SqliteDatabase::FindJson(const std::string& guid) {
  checkFile(true);
  std::lock_guard lock(_mutex);
  return findJson(guid);
}

// Another read holds the connection for a few microseconds: spinning that long costs less than
// sleeping on the mutex and being woken.
std::optional<std::unique_lock<std::mutex>> SqliteDatabase::readAtOnce() {
  if (_writes.load(std::memory_order_relaxed) > 0) return std::nullopt;
  checkFile(true);
  std::unique_lock lock(_mutex, std::defer_lock);
  for (int spin = 0; spin < 200 && !lock.try_lock(); ++spin) __builtin_ia32_pause();
  if (!lock) lock.lock();
  return lock;
}

bool SqliteDatabase::TryFindJson(const std::string& guid, std::optional<std::string>& json) {
  auto lock = readAtOnce();
  if (!lock) return false;
  json = findJson(guid);
  return true;
}

std::optional<std::string> SqliteDatabase::findJson(const std::string& guid) {
  sqlite3_stmt* s = _find.get();
  Reset guard(s);
  bindText(s, 1, guid);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) fail("find");
  PlayerColumns row;
  record::ForEachPlayerField([&](const auto& field, size_t i) {
    using Type = record::TypeOf<decltype(field)>;
    const int column = static_cast<int>(i);
    if constexpr (Type::Kind == record::CellKind::Integer) {
      row.Columns[i] = static_cast<int64_t>(sqlite3_column_int64(s, column));
    } else {
      const char* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
      row.Columns[i] = p ? std::string_view(p, sqlite3_column_bytes(s, column)) : std::string_view();
    }
  });
  try {
    return row.ToJson();
  } catch (const std::invalid_argument& e) {
    throw DatabaseError(e.what());
  }
}

bool SqliteDatabase::Insert(const PlayerEntry& record) {
  CountedWrite counted(_writes);
  std::lock_guard lock(_mutex);
  checkFile(false);
  Reset guard(_insert.get());
  bindRecord(_insert.get(), record);
  if (sqlite3_step(_insert.get()) != SQLITE_DONE) fail("insert");
  return sqlite3_changes(_db.get()) == 1;
}

UpdateResult SqliteDatabase::Update(const PlayerEntry& record) {
  CountedWrite counted(_writes);
  std::lock_guard lock(_mutex);
  checkFile(false);
  sqlite3_stmt* s = record.Revision() ? _updateOnRevision.get() : _update.get();
  std::optional<int64_t> written;
  {
    Reset guard(s);
    bindRecord(s, record);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      written = sqlite3_column_int64(s, 0);
      rc = sqlite3_step(s);
    }
    if (rc != SQLITE_DONE) fail("update");
  }
  if (written) {
    PlayerEntry stored = record;
    stored.SetRevision(*written);
    return {UpdateOutcome::Written, stored.ToJson()};
  }
  std::optional<std::string> current = findJson(record.Guid());  // the write's lock keeps it current
  if (!current) return {UpdateOutcome::Unknown, ""};
  return {UpdateOutcome::Conflict, std::move(*current)};
}

std::vector<ParameterRow> SqliteDatabase::Parameters() {
  std::lock_guard lock(_mutex);
  checkFile(true);
  sqlite3_stmt* s = _parameters.get();
  Reset guard(s);
  std::vector<ParameterRow> out;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    out.push_back(
        {columnText(s, 0), columnText(s, 1), columnText(s, 2), columnText(s, 3), columnText(s, 4), columnText(s, 5)});
  if (rc != SQLITE_DONE) fail("parameters");
  return out;
}

// Up to kCountedNodes nodes a statement: the statement's unused parameters name node 0, which no
// row has.
std::map<int64_t, int64_t> SqliteDatabase::counts(int64_t day, const std::vector<int64_t>& nodes) {
  std::map<int64_t, int64_t> out;
  sqlite3_stmt* s = _count.get();
  for (size_t from = 0; from < nodes.size(); from += kCountedNodes) {
    Reset guard(s);
    sqlite3_bind_int64(s, 1, day);
    for (int i = 0; i < kCountedNodes; ++i) sqlite3_bind_int64(s, i + 2, from + i < nodes.size() ? nodes[from + i] : 0);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) out[sqlite3_column_int64(s, 0)] = sqlite3_column_int64(s, 1);
    if (rc != SQLITE_DONE) fail("daily count");
  }
  return out;
}

template <class Bind>
std::vector<DailyEntry> SqliteDatabase::entries(sqlite3_stmt* s, const Bind& bind) {
  Reset guard(s);
  bind(s);
  std::vector<DailyEntry> out;
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    out.push_back({0, columnText(s, 0), {sqlite3_column_int(s, 1), sqlite3_column_int64(s, 2)}, columnText(s, 3)});
  if (rc != SQLITE_DONE) fail("daily board");
  return out;
}

DailyStanding SqliteDatabase::SubmitDaily(const DailyAttempt& attempt) {
  CountedWrite counted(_writes);
  std::lock_guard lock(_mutex);
  checkFile(false);
  exec("BEGIN IMMEDIATE");
  try {
    DailyStanding standing = submitDaily(attempt);
    exec("COMMIT");
    return standing;
  } catch (...) {
    sqlite3_exec(_db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

DailyStanding SqliteDatabase::submitDaily(const DailyAttempt& a) {
  DailyStanding standing;
  std::string name;
  {
    Reset guard(_playerName.get());
    bindText(_playerName.get(), 1, a.Guid);
    int rc = sqlite3_step(_playerName.get());
    if (rc == SQLITE_DONE) return standing;
    if (rc != SQLITE_ROW) fail("daily player");
    standing.PlayerKnown = true;
    name = columnText(_playerName.get(), 0);
  }
  std::optional<int64_t> stored;
  {
    sqlite3_stmt* s = _findEntry.get();
    Reset guard(s);
    sqlite3_bind_int64(s, 1, a.Day);
    bindText(s, 2, a.Guid);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
      stored = sqlite3_column_int64(s, 0);
    else if (rc != SQLITE_DONE)
      fail("daily entry");
  }
  int64_t slot = ScoreTree::Slot(a.Score);
  standing.Best = !stored || slot < *stored;
  if (standing.Best) {
    sqlite3_stmt* s = stored ? _replaceEntry.get() : _insertEntry.get();
    Reset guard(s);
    sqlite3_bind_int64(s, 1, a.Day);
    bindText(s, 2, a.Guid);
    bindText(s, 3, a.Run);
    bindText(s, 4, name);
    sqlite3_bind_int(s, 5, a.Score.Cleared);
    sqlite3_bind_int64(s, 6, a.Score.Ticks);
    sqlite3_bind_int64(s, 7, slot);
    sqlite3_bind_int64(s, 8, a.SubmittedMs);
    bindText(s, 9, a.Replay);
    if (sqlite3_step(s) != SQLITE_DONE) fail("daily write");
    for (auto [node, delta] : ScoreTree::Move(stored, slot)) {
      Reset add(_addCount.get());
      sqlite3_bind_int64(_addCount.get(), 1, a.Day);
      sqlite3_bind_int64(_addCount.get(), 2, node);
      sqlite3_bind_int64(_addCount.get(), 3, delta);
      if (sqlite3_step(_addCount.get()) != SQLITE_DONE) fail("daily count");
    }
  }
  int64_t bestSlot = standing.Best ? slot : *stored;
  std::vector<int64_t> nodes = ScoreTree::BetterNodes(bestSlot);
  nodes.push_back(ScoreTree::kSlots);
  std::map<int64_t, int64_t> found = counts(a.Day, nodes);
  standing.Rank = RankOf(bestSlot, found);
  standing.Total = CountAt(found, ScoreTree::kSlots);
  return standing;
}

DailyTop SqliteDatabase::DailyBoardTop(int64_t day, int limit) {
  checkFile(true);
  std::lock_guard lock(_mutex);
  DailyTop top;
  top.Entries = entries(_top.get(), [&](sqlite3_stmt* s) {
    sqlite3_bind_int64(s, 1, day);
    sqlite3_bind_int(s, 2, limit);
  });
  RankFromTheTop(top.Entries);
  top.Total = CountAt(counts(day, {ScoreTree::kSlots}), ScoreTree::kSlots);
  return top;
}

DailyNeighbours SqliteDatabase::DailyBoardAround(int64_t day, const std::string& guid, int each) {
  checkFile(true);
  std::lock_guard lock(_mutex);
  return dailyBoardAround(day, guid, each);
}

bool SqliteDatabase::TryDailyBoardAround(int64_t day, const std::string& guid, int each, DailyNeighbours& around) {
  auto lock = readAtOnce();
  if (!lock) return false;
  around = dailyBoardAround(day, guid, each);
  return true;
}

DailyNeighbours SqliteDatabase::dailyBoardAround(int64_t day, const std::string& guid, int each) {
  DailyNeighbours around;
  int64_t slot = 0, submitted = 0;
  std::string run;
  {
    sqlite3_stmt* s = _findEntry.get();
    Reset guard(s);
    sqlite3_bind_int64(s, 1, day);
    bindText(s, 2, guid);
    int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW) {
      slot = sqlite3_column_int64(s, 0);
      submitted = sqlite3_column_int64(s, 1);
      run = columnText(s, 2);
      around.Player = DailyEntry{0, columnText(s, 3), {sqlite3_column_int(s, 4), sqlite3_column_int64(s, 5)}, run};
    } else if (rc != SQLITE_DONE) {
      fail("daily entry");
    }
  }
  if (around.Player) {
    auto bind = [&](sqlite3_stmt* s) {
      sqlite3_bind_int64(s, 1, day);
      sqlite3_bind_int64(s, 2, slot);
      sqlite3_bind_int64(s, 3, submitted);
      bindText(s, 4, run);
      sqlite3_bind_int(s, 5, each);
    };
    std::vector<DailyEntry> better = entries(_better.get(), bind);
    around.Entries.assign(better.rbegin(), better.rend());
    around.Entries.push_back(*around.Player);
    for (DailyEntry& e : entries(_worse.get(), bind)) around.Entries.push_back(std::move(e));
  }
  std::map<int64_t, int64_t> found = counts(day, RankNodes(around.Entries));
  SetRanks(around.Entries, found);
  for (const DailyEntry& e : around.Entries)
    if (e.Run == around.Player->Run) around.Player->Rank = e.Rank;
  around.Total = CountAt(found, ScoreTree::kSlots);
  return around;
}

std::optional<std::string> SqliteDatabase::DailyReplay(int64_t day, const std::string& run) {
  checkFile(true);
  std::lock_guard lock(_mutex);
  sqlite3_stmt* s = _replay.get();
  Reset guard(s);
  sqlite3_bind_int64(s, 1, day);
  bindText(s, 2, run);
  int rc = sqlite3_step(s);
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) fail("daily replay");
  return columnText(s, 0);
}

}  // namespace server
