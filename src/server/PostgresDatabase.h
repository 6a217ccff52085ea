// The store for deployments that outgrow one machine: PostgreSQL, the same tables as the SQLite
// store, shared by any number of service instances. A pool of connections is lent to database
// threads one at a time. Every call has deadlines, so a frozen or overloaded database costs a
// request a few seconds and a 503 (DatabaseUnavailable), never a hang:
//   - connecting (and reconnecting a lost connection): ConnectTimeout;
//   - waiting for a free connection of the pool: PoolWait;
//   - a statement: StatementTimeout on the server (statement_timeout), and the same plus a second
//     here, for a server that does not answer at all; such a connection is dropped and made again.
// Every wait on the server can also be cut short by Interrupt (the service stopping).
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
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

struct pg_conn;
struct pg_result;

namespace server {

struct PostgresLimits {
  int Connections = 8;
  std::chrono::seconds ConnectTimeout{3};
  std::chrono::milliseconds PoolWait{2000};
  std::chrono::milliseconds StatementTimeout{3000};
};

class PostgresDatabase : public PlayerDatabase {
 public:
  // Connects with a libpq connection string ("host=... port=... dbname=... user=..."), creates the
  // tables and seed rows when missing; throws DatabaseError when it cannot.
  explicit PostgresDatabase(const std::string& conninfo, PostgresLimits limits = {});
  ~PostgresDatabase() override;
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  std::optional<std::string> FindJson(const std::string& guid) override;
  bool Insert(const PlayerEntry& record) override;
  UpdateResult Update(const PlayerEntry& record) override;
  std::vector<ParameterRow> Parameters() override;
  DailyStanding SubmitDaily(const DailyAttempt& attempt) override;
  DailyTop DailyBoardTop(int64_t day, int limit) override;
  DailyNeighbours DailyBoardAround(int64_t day, const std::string& guid, int each) override;
  std::optional<std::string> DailyReplay(int64_t day, const std::string& run) override;
  int Concurrency() const override { return _limits.Connections; }
  void Interrupt(bool on) override;

 private:
  struct Clear {
    void operator()(pg_result* result) const;
  };
  using Result = std::unique_ptr<pg_result, Clear>;
  struct Slot {
    pg_conn* connection = nullptr;
    bool broken = false;  // a statement was left unanswered: the connection is made again
  };
  class Lease;
  enum class Ready { Yes, Late, Interrupted };

  // Waits until `fd` has `events`, `deadline` passes or Interrupt is called.
  Ready waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) const;
  // The first result of the statement sent on `c`, once all have come, within `limit`; throws
  // DatabaseUnavailable, with `broken` set, when the connection cannot be used again.
  Result results(pg_conn* c, std::chrono::milliseconds limit, bool& broken) const;
  // A new connection with the session settings, or DatabaseUnavailable.
  pg_conn* connect() const;
  // Runs one parameterised statement within the deadline; throws DatabaseError unless it succeeds.
  Result run(Slot& slot, const char* sql, const std::vector<std::string>& parameters = {});
  void createSchema(Slot& slot);
  Result findRow(const std::string& guid);
  // Runs a write of the record's first `parameters` cells as $1, $2, ...
  Result write(const std::string& sql, const PlayerEntry& record, size_t parameters);
  // The counts of the day's tree nodes.
  std::map<int64_t, int64_t> counts(Slot& slot, int64_t day, const std::vector<int64_t>& nodes);
  DailyStanding submitDaily(Slot& slot, const DailyAttempt& attempt);

  std::string _conninfo;
  PostgresLimits _limits;
  std::mutex _mutex;
  std::condition_variable _returned;
  std::vector<std::unique_ptr<Slot>> _slots;
  std::vector<Slot*> _idle;
  bool _interrupted = false;  // under _mutex, for the wait for a free connection
  int _interrupt = -1;        // an eventfd, readable while interrupted, for the waits on sockets
};

}  // namespace server
