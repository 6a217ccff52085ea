// Players and parameters in PostgreSQL through libpq.
#include "server/PostgresDatabase.h"
#include "server/DailySql.h"
#include "server/Schema.h"
#include "server/ScoreTree.h"

#include <fmt/format.h>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <stdint.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "record/Cell.h"
#include "record/PlayerFields.h"

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// Any number: it only has to be the same for every server on the database.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7411508)";

// libpq messages end in a newline and may add DETAIL lines; the first line says what went wrong.
std::string firstLine(const char* message) {
  std::string text = message ? message : "";
  // Without a newline find gives npos, and substr then keeps the whole text.
  text = text.substr(0, text.find('\n'));
  return text.empty() ? "unknown error" : text;
}

// Installed by connect() in place of libpq's default processor, which prints server notices to
// stderr.
void ignoreNotice(void*, const char*) {}

constexpr const char* kStopping = "the service is stopping";

const DailySql& dailySql() {
  static const DailySql sql(SqlDialect::Postgres);
  return sql;
}

// A PostgreSQL array literal of numbers: "{1,2,3}".
std::string arrayText(const std::vector<int64_t>& numbers) {
  std::string text = "{";
  // A size above 1 means a number already follows the brace. An empty list gives "{}", a valid
  // empty array.
  for (int64_t n : numbers) text += (text.size() > 1 ? "," : "") + std::to_string(n);
  return text + "}";
}

// Entry rows of the columns name, cleared, ticks, run.
std::vector<DailyEntry> entryRows(pg_result* rows) {
  // The rank is left at 0 here, because it depends on the whole board; RankFromTheTop or SetRanks
  // fills it in. The strings are copied, so the entries outlive the result they came from.
  std::vector<DailyEntry> out;
  out.reserve(static_cast<size_t>(PQntuples(rows)));
  for (int i = 0; i < PQntuples(rows); ++i)
    out.push_back({0,
                   std::string(PQgetvalue(rows, i, 0), PQgetlength(rows, i, 0)),
                   {std::atoi(PQgetvalue(rows, i, 1)), std::atoll(PQgetvalue(rows, i, 2))},
                   PQgetvalue(rows, i, 3)});
  return out;
}

// Errors that say "not now" rather than "wrong": a lost connection (class 08), a cancelled
// statement (57014: statement_timeout), a server shutting down (57P), resources (53), lock
// conflicts (40001, 40P01, 55P03).
bool isTransient(const char* sqlState) {
  // A missing state becomes the empty string, which matches nothing, so such an error counts as a
  // lasting one.
  std::string_view s = sqlState ? sqlState : "";
  return s.starts_with("08") || s.starts_with("53") || s.starts_with("57") || s == "40001" || s == "40P01" ||
         s == "55P03";
}

}  // namespace

// A connection borrowed from the pool for one call, made again first if it was lost.
class PostgresDatabase::Lease {
 public:
  // Waits up to PoolWait for an idle slot. The predicate also holds once the store is interrupted,
  // so that waiting threads wake up at once instead of sitting out the limit.
  explicit Lease(PostgresDatabase& store) : _store(store) {
    std::unique_lock lock(store._mutex);
    if (!store._returned.wait_for(lock, store._limits.PoolWait,
                                  [&] { return store._interrupted || !store._idle.empty(); }))
      throw DatabaseUnavailable(
          fmt::format("no PostgreSQL connection was free within {} ms", store._limits.PoolWait.count()));
    // The wait ends for either reason, so the flag is tested again here; a stopping service hands
    // out no slot even when one is idle.
    if (store._interrupted) throw DatabaseUnavailable(kStopping);
    _slot = store._idle.back();
    store._idle.pop_back();
    // The slot is off the idle list and belongs to this thread alone, so the lock can go before a
    // reconnect that may take as long as ConnectTimeout. Holding it would stall the other
    // borrowers.
    lock.unlock();
    if (_slot->broken || PQstatus(_slot->connection) != CONNECTION_OK) {
      try {
        // The new connection is made before the old one is closed. If connect() throws, the slot
        // still holds its old pointer and its broken state, and the next borrower tries again.
        pg_conn* fresh = store.connect();
        PQfinish(_slot->connection);
        _slot->connection = fresh;
        _slot->broken = false;
      } catch (...) {
        // A constructor that throws gets no destructor call, so the slot must be returned by hand
        // or the pool would shrink by one for good.
        giveBack();
        throw;
      }
    }
  }
  ~Lease() { giveBack(); }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Slot& operator*() const { return *_slot; }

 private:
  void giveBack() {
    if (!_slot) return;
    {
      std::lock_guard lock(_store._mutex);
      _store._idle.push_back(_slot);
    }
    _slot = nullptr;
    // One slot came back, so one waiter is enough to wake; the lock is already released, so that
    // waiter does not block on it.
    _store._returned.notify_one();
  }

  PostgresDatabase& _store;
  Slot* _slot = nullptr;
};

// The deleter of Result: results are freed by libpq's own function, which also accepts null.
void PostgresDatabase::Clear::operator()(pg_result* result) const { PQclear(result); }

// Opens the whole pool and prepares the schema before any slot is offered for borrowing, so a
// constructed store has connected at least once on each slot. The interrupt eventfd comes first
// because connect() already polls it.
PostgresDatabase::PostgresDatabase(const std::string& conninfo, PostgresLimits limits)
    : _conninfo(conninfo), _limits(limits), _interrupt(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (_interrupt < 0) throw DatabaseError("cannot make an eventfd for the PostgreSQL store");
  try {
    // A limit of zero or less still gives one connection; an empty pool would make each Lease time
    // out.
    for (int i = 0; i < std::max(1, _limits.Connections); ++i) {
      _slots.push_back(std::make_unique<Slot>());
      _slots.back()->connection = connect();
    }
    createSchema(*_slots.front());
  } catch (const DatabaseError& e) {
    // The destructor does not run for an object whose constructor threw, so connections and
    // eventfd are released here.
    for (auto& slot : _slots) PQfinish(slot->connection);
    ::close(_interrupt);
    // A new exception is made on purpose: a plain rethrow would keep the type DatabaseUnavailable,
    // which means "try again later".
    throw DatabaseError(e.what());  // at start, a database that cannot be used is an error
  }
  // The idle list holds plain pointers to slots owned by _slots. Each slot has its own allocation,
  // so its address stays the same while the pool lives.
  for (auto& slot : _slots) _idle.push_back(slot.get());
}

// No Lease may still be alive here, since it would return its slot to a pool that is gone.
PostgresDatabase::~PostgresDatabase() {
  for (auto& slot : _slots) PQfinish(slot->connection);
  ::close(_interrupt);
}

// Two kinds of waiting thread have to be reached: those waiting for a slot watch the flag through
// the condition variable, and those inside poll watch the eventfd.
void PostgresDatabase::Interrupt(bool on) {
  {
    std::lock_guard lock(_mutex);
    _interrupted = on;
  }
  _returned.notify_all();
  uint64_t count = 1;
  // waitFor polls the eventfd without reading it, so one write keeps it readable and stops later
  // waits too, until Interrupt(false) reads it. That read resets the counter to 0 whatever its
  // value, so one "off" undoes two "on" calls.
  ssize_t done = on ? ::write(_interrupt, &count, sizeof count) : ::read(_interrupt, &count, sizeof count);
  (void)done;  // reading an eventfd that was never written fails harmlessly (EAGAIN)
}

// Waits for the socket, the interrupt or the deadline, whichever comes first. The deadline is a
// point in time, so going round the loop again after a signal does not extend it.
PostgresDatabase::Ready PostgresDatabase::waitFor(int fd, short events, Clock::time_point deadline) const {
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // The rest is cut to whole milliseconds, so less than 1 ms left already counts as late. This
    // also keeps a negative timeout, which poll takes as "for ever", from reaching it.
    if (left <= 0) return Ready::Late;
    pollfd ready[2] = {{fd, events, 0}, {_interrupt, POLLIN, 0}};
    int n = poll(ready, 2, static_cast<int>(left));
    // The interrupt is looked at before the socket, so stopping wins when both are ready.
    if (ready[1].revents & POLLIN) return Ready::Interrupted;
    if (n > 0) return Ready::Yes;  // an error or a hang-up too: libpq finds out what
  }
}

// Collects the answer to a statement already sent. It reads until PQgetResult gives null, because
// libpq accepts no new command on the connection before that. The first result is returned and
// later ones are freed.
PostgresDatabase::Result PostgresDatabase::results(pg_conn* c, std::chrono::milliseconds limit, bool& broken) const {
  auto deadline = Clock::now() + limit;
  Result first;
  for (;;) {
    while (PQisBusy(c)) {
      Ready ready = waitFor(PQsocket(c), POLLIN, deadline);
      if (ready != Ready::Yes) {
        // The answer may still arrive after the wait is given up, and the next statement would
        // then meet it. Marking the connection broken makes the next Lease replace it.
        broken = true;
        throw DatabaseUnavailable(ready == Ready::Interrupted
                                      ? kStopping
                                      : fmt::format("PostgreSQL did not answer within {} ms", limit.count()));
      }
      if (!PQconsumeInput(c)) {
        broken = true;
        throw DatabaseUnavailable(fmt::format("PostgreSQL: {}", firstLine(PQerrorMessage(c))));
      }
    }
    Result next(PQgetResult(c));
    if (!next) return first;
    if (!first) first = std::move(next);
  }
}

// Connects without blocking (PQconnectPoll), so that the deadline and Interrupt hold while the
// server takes the connection into its queue and never answers.
pg_conn* PostgresDatabase::connect() const {
  // The whole connection string is passed as "dbname"; the final argument 1 of
  // PQconnectStartParams tells libpq to expand it into its separate settings.
  const char* keys[] = {"dbname", nullptr};
  const char* values[] = {_conninfo.c_str(), nullptr};
  PGconn* c = PQconnectStartParams(keys, values, 1);
  if (!c) throw DatabaseUnavailable("cannot connect to PostgreSQL: out of memory");
  // Closes the connection and returns the exception for the caller to throw. The reason arrives as
  // a std::string copied beforehand, because PQfinish frees the buffer that PQerrorMessage points
  // to.
  auto fail = [c](const std::string& why) {
    PQfinish(c);
    return DatabaseUnavailable(fmt::format("cannot connect to PostgreSQL: {}", why));
  };
  auto deadline = Clock::now() + _limits.ConnectTimeout;
  // libpq asks that a new connection be treated as if PQconnectPoll had last returned
  // PGRES_POLLING_WRITING, so the first wait is for a writable socket. The socket is fetched anew
  // in each round because it may change between polls.
  for (PostgresPollingStatusType polling = PGRES_POLLING_WRITING; polling != PGRES_POLLING_OK;) {
    if (polling == PGRES_POLLING_FAILED || PQstatus(c) == CONNECTION_BAD) throw fail(firstLine(PQerrorMessage(c)));
    Ready ready = waitFor(PQsocket(c), polling == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline);
    if (ready == Ready::Late) throw fail(fmt::format("no answer within {} s", _limits.ConnectTimeout.count()));
    if (ready == Ready::Interrupted) throw fail(kStopping);
    polling = PQconnectPoll(c);
  }
  PQsetNoticeProcessor(c, ignoreNotice, nullptr);
  // The setting belongs to the session, so it is made here, where replacements for lost
  // connections pass through as well as the first ones.
  std::string settings = fmt::format("SET statement_timeout = {}", _limits.StatementTimeout.count());
  try {
    // There is no slot yet to carry this flag. Its value is not needed, because a failure here
    // closes the connection through fail.
    bool broken = false;
    if (!PQsendQuery(c, settings.c_str())) throw DatabaseUnavailable(firstLine(PQerrorMessage(c)));
    Result set = results(c, _limits.ConnectTimeout, broken);
    if (PQresultStatus(set.get()) != PGRES_COMMAND_OK) throw DatabaseUnavailable(firstLine(PQerrorMessage(c)));
  } catch (const DatabaseUnavailable& e) {
    throw fail(e.what());
  }
  return c;
}

// Sends one statement and returns its result, or throws: DatabaseUnavailable for a condition that
// may pass, DatabaseError for the rest. The slot must be held by the caller, since a connection
// carries one statement at a time.
PostgresDatabase::Result PostgresDatabase::run(Slot& slot, const char* sql,
                                               const std::vector<std::string>& parameters) {
  pg_conn* c = slot.connection;
  std::vector<const char*> values;
  std::vector<int> lengths;
  for (const std::string& p : parameters) {
    // These pointers refer to the caller's strings, which stay alive for the whole call.
    values.push_back(p.c_str());
    lengths.push_back(static_cast<int>(p.size()));
  }
  auto lost = [&] {
    slot.broken = true;
    return DatabaseUnavailable(fmt::format("PostgreSQL: {}", firstLine(PQerrorMessage(c))));
  };
  // The null formats and the final 0 choose text in both directions. This is why callers turn
  // numbers into strings and read them back with atoll.
  if (!PQsendQueryParams(c, sql, static_cast<int>(values.size()), nullptr, values.data(), lengths.data(), nullptr, 0))
    throw lost();
  // The server's statement_timeout ends a slow statement; this deadline ends the wait for a server
  // that does not run at all.
  Result first = results(c, _limits.StatementTimeout + std::chrono::seconds(1), slot.broken);
  ExecStatusType status = PQresultStatus(first.get());
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return first;
  std::string message = fmt::format("PostgreSQL: {}", firstLine(PQresultErrorMessage(first.get())));
  // The connection is checked before the SQLSTATE: if it was lost, the slot must be marked for
  // replacement, whatever code the result carries.
  if (PQstatus(c) != CONNECTION_OK) {
    slot.broken = true;
    throw DatabaseUnavailable(message);
  }
  // The statement failed but the connection is sound, so the slot is not marked broken; only the
  // exception type depends on the code.
  if (isTransient(PQresultErrorField(first.get(), PG_DIAG_SQLSTATE))) throw DatabaseUnavailable(message);
  throw DatabaseError(message);
}

// Creates the tables and, on a database without parameter rows, the seed rows, in one transaction
// under a lock that serialises servers starting together on the same new database.
void PostgresDatabase::createSchema(Slot& slot) {
  pg_conn* c = slot.connection;
  run(slot, "BEGIN");
  try {
    // The lock comes before the first table is touched and is held until the transaction ends, by
    // COMMIT or ROLLBACK. A second server waits here until the first has finished its schema and
    // seed rows.
    run(slot, kSchemaLock);
    // Several statements in one string are allowed only without parameters, through PQexec.
    Result made(PQexec(c, SchemaSql(SqlDialect::Postgres).c_str()));
    if (PQresultStatus(made.get()) != PGRES_COMMAND_OK)
      throw DatabaseError(fmt::format("PostgreSQL: {}", firstLine(PQerrorMessage(c))));
    run(slot, AddRevisionColumnSql(SqlDialect::Postgres).c_str());
    Result daily(PQexec(c, DailySql(SqlDialect::Postgres).Schema.c_str()));
    if (PQresultStatus(daily.get()) != PGRES_COMMAND_OK)
      throw DatabaseError(fmt::format("PostgreSQL: {}", firstLine(PQerrorMessage(c))));
    Result count = run(slot, "SELECT count(*) FROM parameter");
    // Counting under the lock keeps two new servers from both seeing an empty table and seeding it
    // twice.
    if (std::atoll(PQgetvalue(count.get(), 0, 0)) == 0) {
      // Positions start at 1, as the increment comes before the use, and Parameters() sorts by
      // them to give the rows back in seed order.
      int position = 0;
      for (const ParameterRow& p : ParameterRow::Seed())
        run(slot,
            "INSERT INTO parameter (position, group_code, code, value, detail1, detail2, detail3) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7)",
            {std::to_string(++position), p.GroupCode, p.Code, p.Value, p.Detail1, p.Detail2, p.Detail3});
    }
    run(slot, "COMMIT");
  } catch (...) {
    // PQexec is called directly because run() could throw and replace the error being handled.
    // PQclear takes a null result.
    PQclear(PQexec(c, "ROLLBACK"));
    throw;
  }
}

// The connection goes back to the pool on return, while the result stays valid: it owns its memory
// independently of the connection.
PostgresDatabase::Result PostgresDatabase::findRow(const std::string& guid) {
  Lease c(*this);
  static const std::string sql = FindPlayerSql(SqlDialect::Postgres);
  return run(*c, sql.c_str(), {guid});
}

std::optional<std::string> PostgresDatabase::FindJson(const std::string& guid) {
  Result rows = findRow(guid);
  if (PQntuples(rows.get()) == 0) return std::nullopt;
  PlayerColumns row;
  // Field i is read from column i, so the statement must select its columns in the order of the
  // record's description. The string views point into rows, which has to live until ToJson is
  // done.
  record::ForEachPlayerField([&](const auto& field, size_t i) {
    using Type = record::TypeOf<decltype(field)>;
    const int column = static_cast<int>(i);
    if constexpr (Type::Kind == record::CellKind::Integer)
      row.Columns[i] = static_cast<int64_t>(std::atoll(PQgetvalue(rows.get(), 0, column)));
    else
      row.Columns[i] = std::string_view(PQgetvalue(rows.get(), 0, column), PQgetlength(rows.get(), 0, column));
  });
  try {
    return row.ToJson();
  } catch (const std::invalid_argument& e) {
    // A damaged column is a fault of the stored data, so it is reported as a database error and
    // not as a bad request.
    throw DatabaseError(e.what());
  }
}

// Cell i is parameter $(i + 1); the cells after the statement's last parameter are left out.
PostgresDatabase::Result PostgresDatabase::write(const std::string& sql, const PlayerEntry& r, size_t parameters) {
  std::vector<std::string> values;
  for (size_t i = 0; i < parameters; ++i) {
    if (auto number = std::get_if<int64_t>(&r.Columns[i]))
      values.push_back(std::to_string(*number));
    else
      values.push_back(std::get<std::string>(r.Columns[i]));
  }
  // The connection is borrowed only after the values are built, and so is held for the statement
  // alone.
  Lease c(*this);
  return run(*c, sql.c_str(), values);
}

bool PostgresDatabase::Insert(const PlayerEntry& record) {
  static const std::string sql = InsertPlayerSql(SqlDialect::Postgres);
  Result done = write(sql, record, record::PlayerRevisionIndex);
  // PQcmdTuples gives the number of affected rows as text; anything but "1" means no player was
  // added.
  return std::string_view(PQcmdTuples(done.get())) == "1";
}

UpdateResult PostgresDatabase::Update(const PlayerEntry& record) {
  static const std::string any = UpdatePlayerSql(SqlDialect::Postgres, false);
  static const std::string onRevision = UpdatePlayerSql(SqlDialect::Postgres, true);
  // With a revision, one more cell is sent, so the statement can compare it with the stored one;
  // without it, the cells stop just before the revision.
  Result done = record.Revision() ? write(onRevision, record, record::PlayerRevisionIndex + 1)
                                  : write(any, record, record::PlayerRevisionIndex);
  // A written row comes back with its new revision in column 0. The reply is built from the record
  // just sent plus that number, which saves a second read.
  if (PQntuples(done.get()) == 1) {
    PlayerEntry stored = record;
    stored.SetRevision(std::atoll(PQgetvalue(done.get(), 0, 0)));
    return {UpdateOutcome::Written, stored.ToJson()};
  }
  // No row came back, which alone does not tell an unknown GUID from an outdated revision. This
  // second read does, and also supplies the record that a conflict reply carries.
  std::optional<std::string> current = FindJson(record.Guid());
  if (!current) return {UpdateOutcome::Unknown, ""};
  return {UpdateOutcome::Conflict, std::move(*current)};
}

std::vector<ParameterRow> PostgresDatabase::Parameters() {
  Lease c(*this);
  Result rows = run(*c,
                    "SELECT group_code, code, value, detail1, detail2, detail3 FROM parameter "
                    "ORDER BY position");
  std::vector<ParameterRow> out;
  for (int i = 0; i < PQntuples(rows.get()); ++i) {
    auto cell = [&](int column) {
      // The length is passed along, so the copy does not depend on a search for the terminating
      // NUL.
      return std::string(PQgetvalue(rows.get(), i, column), PQgetlength(rows.get(), i, column));
    };
    out.push_back({cell(0), cell(1), cell(2), cell(3), cell(4), cell(5)});
  }
  return out;
}

std::map<int64_t, int64_t> PostgresDatabase::counts(Slot& slot, int64_t day, const std::vector<int64_t>& nodes) {
  // The node list travels as one array parameter, so the statement text is the same for any number
  // of nodes. Nodes without a row are absent from the returned map.
  Result rows = run(slot, "SELECT node, entries FROM daily_count WHERE day = $1 AND node = ANY($2::bigint[])",
                    {std::to_string(day), arrayText(nodes)});
  std::map<int64_t, int64_t> out;
  for (int i = 0; i < PQntuples(rows.get()); ++i)
    out[std::atoll(PQgetvalue(rows.get(), i, 0))] = std::atoll(PQgetvalue(rows.get(), i, 1));
  return out;
}

DailyStanding PostgresDatabase::SubmitDaily(const DailyAttempt& attempt) {
  Lease c(*this);
  run(*c, "BEGIN");
  try {
    DailyStanding standing = submitDaily(*c, attempt);
    run(*c, "COMMIT");
    return standing;
  } catch (...) {
    // On a broken connection ROLLBACK cannot be sent; the server drops the transaction when the
    // connection closes. If ROLLBACK itself fails, the slot is marked broken, so that no later
    // call runs inside a leftover transaction. The original error is rethrown either way.
    if (!(*c).broken) {
      try {
        run(*c, "ROLLBACK");
      } catch (const DatabaseError&) {
        (*c).broken = true;
      }
    }
    throw;
  }
}

// The player's row of the day is locked (FOR UPDATE) before the tree's nodes, which every writer
// takes in ascending order: two instances writing at once wait for each other, never deadlock.
DailyStanding PostgresDatabase::submitDaily(Slot& slot, const DailyAttempt& a) {
  const DailySql& sql = dailySql();
  DailyStanding standing;
  Result player = run(slot, sql.PlayerName.c_str(), {a.Guid});
  // An unknown player ends the call before anything is written; SubmitDaily then commits a
  // transaction without changes.
  if (PQntuples(player.get()) == 0) return standing;
  standing.PlayerKnown = true;
  std::string name(PQgetvalue(player.get(), 0, 0), PQgetlength(player.get(), 0, 0));
  std::string day = std::to_string(a.Day);
  int64_t newSlot = ScoreTree::Slot(a.Score);
  // InsertEntry and ReplaceEntry share this row, so the parameters of both statements must keep
  // this order.
  std::vector<std::string> row = {day,
                                  a.Guid,
                                  a.Run,
                                  name,
                                  std::to_string(a.Score.Cleared),
                                  std::to_string(a.Score.Ticks),
                                  std::to_string(newSlot),
                                  std::to_string(a.SubmittedMs),
                                  a.Replay};
  // Stays empty when this attempt becomes the player's first entry of the day; otherwise it holds
  // the slot of the entry that was locked.
  std::optional<int64_t> stored;
  // A first entry that another instance inserts meanwhile is found, locked, on the next round.
  for (int round = 0;; ++round) {
    Result found = run(slot, sql.LockEntry.c_str(), {day, a.Guid});
    if (PQntuples(found.get()) > 0) {
      stored = std::atoll(PQgetvalue(found.get(), 0, 0));
      break;
    }
    // No entry was found, so one is inserted. If the insert affects no row, another writer got in
    // between and the next round locks its entry. After rounds 0, 1 and 2 the call gives up.
    Result inserted = run(slot, sql.InsertEntry.c_str(), row);
    if (std::string_view(PQcmdTuples(inserted.get())) == "1") break;
    if (round == 2) throw DatabaseUnavailable("the player's daily entry changed under every attempt to write it");
  }
  // A lower slot is a better score, and a tie keeps the older entry: against a stored slot of 500,
  // 499 replaces it and 500 does not.
  standing.Best = !stored || newSlot < *stored;
  if (standing.Best) {
    // A first entry was already written by the insert above, so only an existing one needs
    // replacing.
    if (stored) run(slot, sql.ReplaceEntry.c_str(), row);
    std::vector<int64_t> nodes, deltas;
    // Each node of the tree is paired with the change to its count. The two arrays are filled in
    // step because unnest joins them again by position.
    for (auto [node, delta] : ScoreTree::Move(stored, newSlot)) {
      nodes.push_back(node);
      deltas.push_back(delta);
    }
    if (!nodes.empty())
      run(slot,
          "INSERT INTO daily_count (day, node, entries) SELECT $1, n, d FROM unnest($2::bigint[], $3::bigint[]) "
          "AS t(n, d) ORDER BY n ON CONFLICT (day, node) DO UPDATE SET entries = daily_count.entries + "
          "excluded.entries",
          {day, arrayText(nodes), arrayText(deltas)});
  }
  // When the attempt is not the best, stored must have a value, so reading it here is sound.
  int64_t bestSlot = standing.Best ? newSlot : *stored;
  std::vector<int64_t> nodes = ScoreTree::BetterNodes(bestSlot);
  // The node kSlots holds the day's total. Adding it to the nodes needed for the rank gets both
  // numbers from one query, which also sees the changes made above in this transaction.
  nodes.push_back(ScoreTree::kSlots);
  std::map<int64_t, int64_t> found = counts(slot, a.Day, nodes);
  standing.Rank = RankOf(bestSlot, found);
  standing.Total = CountAt(found, ScoreTree::kSlots);
  return standing;
}

DailyTop PostgresDatabase::DailyBoardTop(int64_t day, int limit) {
  Lease c(*this);
  DailyTop top;
  Result rows = run(*c, dailySql().Top.c_str(), {std::to_string(day), std::to_string(limit)});
  top.Entries = entryRows(rows.get());
  RankFromTheTop(top.Entries);
  // The total comes from the counting tree, since Entries holds at most limit rows.
  top.Total = CountAt(counts(*c, day, {ScoreTree::kSlots}), ScoreTree::kSlots);
  return top;
}

DailyNeighbours PostgresDatabase::DailyBoardAround(int64_t day, const std::string& guid, int each) {
  const DailySql& sql = dailySql();
  Lease c(*this);
  DailyNeighbours around;
  std::string dayText = std::to_string(day);
  Result found = run(*c, sql.FindEntry.c_str(), {dayText, guid});
  if (PQntuples(found.get()) > 0) {
    pg_result* r = found.get();
    // Day, the first three columns of the player's entry and the row limit are the parameters of
    // both neighbour queries, so the two start from the same place on the board.
    std::vector<std::string> at = {dayText, PQgetvalue(r, 0, 0), PQgetvalue(r, 0, 1), PQgetvalue(r, 0, 2),
                                   std::to_string(each)};
    around.Player = DailyEntry{0,
                               std::string(PQgetvalue(r, 0, 3), PQgetlength(r, 0, 3)),
                               {std::atoi(PQgetvalue(r, 0, 4)), std::atoll(PQgetvalue(r, 0, 5))},
                               PQgetvalue(r, 0, 2)};
    Result better = run(*c, sql.Better.c_str(), at);
    std::vector<DailyEntry> above = entryRows(better.get());
    // The better entries arrive nearest first and are reversed, so the list runs from best to
    // worst. Places 9, 8, 7 become 7, 8, 9, and the player at 10 follows.
    around.Entries.assign(above.rbegin(), above.rend());
    around.Entries.push_back(*around.Player);
    Result worse = run(*c, sql.Worse.c_str(), at);
    for (DailyEntry& e : entryRows(worse.get())) around.Entries.push_back(std::move(e));
  }
  // This runs even when the player has no entry: Entries is then empty, but the day's total is
  // still read from the same counts.
  std::map<int64_t, int64_t> counted = counts(*c, day, RankNodes(around.Entries));
  SetRanks(around.Entries, counted);
  // Player is a copy made before the ranks were known, so its rank is taken from the list entry
  // with the same run id. Without an entry the list is empty and Player is not dereferenced.
  for (const DailyEntry& e : around.Entries)
    if (e.Run == around.Player->Run) around.Player->Rank = e.Rank;
  around.Total = CountAt(counted, ScoreTree::kSlots);
  return around;
}

std::optional<std::string> PostgresDatabase::DailyReplay(int64_t day, const std::string& run) {
  Lease c(*this);
  // The parameter run hides the method of the same name, hence this->.
  Result rows = this->run(*c, dailySql().Replay.c_str(), {std::to_string(day), run});
  if (PQntuples(rows.get()) == 0) return std::nullopt;
  return std::string(PQgetvalue(rows.get(), 0, 0), PQgetlength(rows.get(), 0, 0));
}

}  // namespace server
