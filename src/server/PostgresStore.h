// The store for deployments that outgrow one machine: PostgreSQL, the same tables as the SQLite
// store. A few connections are opened at start and lent to request threads one at a time.
#pragma once
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/PlayerStore.h"

struct pg_conn;
struct pg_result;

namespace server {

class PostgresStore : public PlayerStore {
 public:
  // Connects with a libpq connection string ("host=... port=... dbname=... user=..."), creates the
  // tables and seed rows when missing; throws StoreError when it cannot.
  explicit PostgresStore(const std::string& conninfo, int connections = 4);
  ~PostgresStore() override;
  PostgresStore(const PostgresStore&) = delete;
  PostgresStore& operator=(const PostgresStore&) = delete;

  std::optional<PlayerRecord> Find(const std::string& guid) override;
  bool Insert(const PlayerRecord& record) override;
  bool Update(const PlayerRecord& record) override;
  std::vector<Parameter> Parameters() override;

 private:
  struct Clear {
    void operator()(pg_result* result) const;
  };
  using Result = std::unique_ptr<pg_result, Clear>;
  class Lease;

  // Runs one parameterised statement; throws StoreError unless it succeeds.
  static Result run(pg_conn* connection, const char* sql,
                    std::initializer_list<std::string> parameters = {});
  void createSchema(pg_conn* connection);
  bool write(const char* sql, const PlayerRecord& record);

  std::mutex _mutex;
  std::condition_variable _returned;
  std::vector<pg_conn*> _connections;
  std::vector<pg_conn*> _idle;
};

}  // namespace server
