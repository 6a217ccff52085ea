// Players and parameters in PostgreSQL through libpq.
#include "server/PostgresStore.h"
#include "server/Schema.h"

#include <fmt/format.h>
#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>

namespace server {
namespace {

// Any number: it only has to be the same for every server on the database.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7411508)";

// libpq messages end in a newline and may add DETAIL lines; the first line says what went wrong.
std::string firstLine(const char* message) {
  std::string text = message ? message : "";
  // Without a newline find returns npos, and substr then keeps the whole text.
  text = text.substr(0, text.find('\n'));
  return text.empty() ? "unknown error" : text;
}

// Replaces libpq's default processor, which prints to stderr. CREATE TABLE IF NOT EXISTS raises a
// notice for each table that already exists.
void ignoreNotice(void*, const char*) {}

}  // namespace

// A connection borrowed from the pool for one call, reconnected first if it was lost.
class PostgresStore::Lease {
 public:
  // Blocks without a time limit until a connection is idle. A thread that already holds a lease
  // must not take a second one: with a pool of one it would wait for itself.
  explicit Lease(PostgresStore& store) : _store(store) {
    std::unique_lock lock(store._mutex);
    store._returned.wait(lock, [&] { return !store._idle.empty(); });
    _connection = store._idle.back();
    store._idle.pop_back();
    // The connection is now out of the idle list and belongs to this thread, so a slow reconnect
    // need not hold up the others. A reconnect that fails is not reported here; the statement run
    // next on the connection throws StoreError.
    lock.unlock();
    if (PQstatus(_connection) != CONNECTION_OK) PQreset(_connection);
  }
  ~Lease() {
    {
      std::lock_guard lock(_store._mutex);
      // The idle list started as a copy of the full pool and so has room for every connection;
      // returning one does not allocate.
      _store._idle.push_back(_connection);
    }
    _store._returned.notify_one();
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  pg_conn* operator*() const { return _connection; }

 private:
  PostgresStore& _store;
  pg_conn* _connection;
};

void PostgresStore::Clear::operator()(pg_result* result) const { PQclear(result); }

PostgresStore::PostgresStore(const std::string& conninfo, int connections) {
  try {
    // A count of zero or less still opens one connection, which the schema step below needs.
    for (int i = 0; i < std::max(1, connections); ++i) {
      PGconn* c = PQconnectdb(conninfo.c_str());
      if (!c) throw StoreError("cannot connect to PostgreSQL: out of memory");
      // Stored before its status is checked, because a failed connection must be closed with
      // PQfinish too and the handler below closes what is in this list.
      _connections.push_back(c);
      if (PQstatus(c) != CONNECTION_OK)
        throw StoreError(fmt::format("cannot connect to PostgreSQL: {}", firstLine(PQerrorMessage(c))));
      PQsetNoticeProcessor(c, ignoreNotice, nullptr);
    }
    createSchema(_connections.front());
  } catch (...) {
    // The destructor does not run when a constructor throws, so the connections opened so far are
    // closed here.
    for (PGconn* c : _connections) PQfinish(c);
    throw;
  }
  // Ownership stays with _connections; _idle only lists those free to lend. It is filled last,
  // once the schema is in place.
  _idle = _connections;
}

// Closes lent connections as well as idle ones, so calls on other threads must have finished
// before the store is destroyed.
PostgresStore::~PostgresStore() {
  for (PGconn* c : _connections) PQfinish(c);
}

PostgresStore::Result PostgresStore::run(pg_conn* connection, const char* sql,
                                         std::initializer_list<std::string> parameters) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  for (const std::string& p : parameters) {
    // These pointers refer to the caller's strings, which live until the call returns.
    values.push_back(p.c_str());
    lengths.push_back(static_cast<int>(p.size()));
  }
  // With no types and no formats given, parameters go as text and the server infers their types,
  // so a gold value of 250 travels as "250". The final 0 asks for the results as text too.
  Result result(PQexecParams(connection, sql, static_cast<int>(values.size()), nullptr,
                             values.data(), lengths.data(), nullptr, 0));
  ExecStatusType status = PQresultStatus(result.get());
  // Statements without a result set, such as BEGIN or INSERT, end in COMMAND_OK; a SELECT ends in
  // TUPLES_OK even when it finds no rows.
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw StoreError(fmt::format("PostgreSQL: {}", firstLine(PQerrorMessage(connection))));
  return result;
}

// Creates the tables and, on a database without parameter rows, the seed rows, in one transaction
// under a lock that serialises servers starting together on the same new database.
void PostgresStore::createSchema(pg_conn* c) {
  run(c, "BEGIN");
  try {
    // The lock belongs to the transaction and is released by COMMIT or ROLLBACK. A second server
    // waits here, and its count below then finds the rows the first one committed.
    run(c, kSchemaLock);
    // Several statements in one string are allowed only without parameters, through PQexec.
    Result made(PQexec(c, kSchema));
    if (PQresultStatus(made.get()) != PGRES_COMMAND_OK)
      throw StoreError(fmt::format("PostgreSQL: {}", firstLine(PQerrorMessage(c))));
    Result count = run(c, "SELECT count(*) FROM parameter");
    if (std::atoll(PQgetvalue(count.get(), 0, 0)) == 0) {
      int position = 0;
      for (const Parameter& p : Parameter::Seed())
        run(c,
            "INSERT INTO parameter (position, group_code, code, value, detail1, detail2, detail3) "
            "VALUES ($1, $2, $3, $4, $5, $6, $7)",
            {std::to_string(++position), p.GroupCode, p.Code, p.Value, p.Detail1, p.Detail2,
             p.Detail3});
    }
    run(c, "COMMIT");
  } catch (...) {
    // Sent directly rather than through run, so a failing rollback cannot replace the exception
    // being rethrown.
    PQclear(PQexec(c, "ROLLBACK"));
    throw;
  }
}

std::optional<PlayerRecord> PostgresStore::Find(const std::string& guid) {
  Lease c(*this);
  Result rows = run(*c,
                    "SELECT gold, level, name, next_reward_time, owned_weapons, selected_weapon "
                    "FROM player WHERE guid = $1",
                    {guid});
  // The guid is the primary key, so the result has one row or none.
  if (PQntuples(rows.get()) == 0) return std::nullopt;
  auto cell = [&](int column) {
    return std::string(PQgetvalue(rows.get(), 0, column), PQgetlength(rows.get(), 0, column));
  };
  PlayerRecord r;
  r.Guid = guid;
  r.Gold = static_cast<int32_t>(std::atol(cell(0).c_str()));
  r.Level = static_cast<int32_t>(std::atol(cell(1).c_str()));
  r.Name = cell(2);
  r.NextRewardTime = cell(3);
  r.OwnedWeapons = DecodeWeapons(cell(4));
  r.SelectedWeapon = cell(5);
  return r;
}

// Both statements share this parameter order: $1 is the GUID and $2 to $7 are the other columns. A
// change to the order here must be made in Insert and Update as well.
bool PostgresStore::write(const char* sql, const PlayerRecord& r) {
  Lease c(*this);
  Result done = run(*c, sql,
                    {r.Guid, std::to_string(r.Gold), std::to_string(r.Level), r.Name,
                     r.NextRewardTime, EncodeWeapons(r.OwnedWeapons), r.SelectedWeapon});
  // The affected row count comes as text. An insert that meets an existing GUID, or an update that
  // matches none, gives "0" and so false; an update to identical values still gives "1".
  return std::string_view(PQcmdTuples(done.get())) == "1";
}

bool PostgresStore::Insert(const PlayerRecord& record) {
  return write(
      "INSERT INTO player (guid, gold, level, name, next_reward_time, owned_weapons, "
      "selected_weapon) VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (guid) DO NOTHING",
      record);
}

bool PostgresStore::Update(const PlayerRecord& record) {
  return write(
      "UPDATE player SET gold = $2, level = $3, name = $4, next_reward_time = $5, "
      "owned_weapons = $6, selected_weapon = $7 WHERE guid = $1",
      record);
}

std::vector<Parameter> PostgresStore::Parameters() {
  Lease c(*this);
  Result rows = run(*c,
                    "SELECT group_code, code, value, detail1, detail2, detail3 FROM parameter "
                    "ORDER BY position");
  std::vector<Parameter> out;
  for (int i = 0; i < PQntuples(rows.get()); ++i) {
    auto cell = [&](int column) {
      return std::string(PQgetvalue(rows.get(), i, column), PQgetlength(rows.get(), i, column));
    };
    // The selected columns follow the declaration order of Parameter's fields, which this
    // initialisation relies on.
    out.push_back({cell(0), cell(1), cell(2), cell(3), cell(4), cell(5)});
  }
  return out;
}

}  // namespace server
