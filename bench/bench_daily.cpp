// The daily board at a million entries on one day, in both stores: board reads over HTTP from a
// second process (wrk, at 64 and 1,000 keep-alive connections: requests per second, p99, errors)
// and the stores' own costs per call:
//   Load/<store>/Top          the day's top 100, kept by the board cache (a second's life)
//   Load/<store>/TopUnkept    the same read from the store every time (no cache)
//   Load/<store>/Around       a random player's entry, rank and 5 neighbours either side
//   Store/<store>/Around      DailyBoardAround on the store itself
//   Store/<store>/Submit      SubmitDaily of a better attempt (the entry moved, the tree's
//                             nodes changed, the rank read back) in its transaction
//   Store/<store>/CountRank   for scale: a rank by COUNT over the board's index, O(rank), for
//                             an entry in the middle of the board
// The tables are filled by bulk inserts (entries by SQL, the counting tree from their slots).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "WrkLoad.h"
#include "server/ApiServer.h"
#include "server/PostgresCluster.h"  // the tests' throwaway cluster (tests/server)
#include "server/PostgresDatabase.h"
#include "server/RequestLog.h"
#include "server/ScoreTree.h"
#include "server/SqliteDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 1000000;
constexpr int kSeconds = 3;
constexpr int64_t kDay = 20820;  // 2027-01-02
constexpr const char* kDayText = "2027-01-02";

// Entry i's player, score and slot, the same in SQLite and PostgreSQL: scores spread over every
// level count and tick count.
constexpr const char* kSqliteRows = R"sql(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < {last}),
s(i, c, t) AS (SELECT i, (i * 7919) % 11, (i * 104729) % 288001 FROM n)
INSERT INTO daily_entry (day, player, run, name, cleared, ticks, slot, submitted, replay)
SELECT {day}, printf('%08x-0000-4000-8000-%012x', i, i), printf('%016x', i), 'Bench ' || i, c, t,
       3168011 - (c * 288001 + 288000 - t), i, '{{}}' FROM s)sql";
constexpr const char* kPostgresRows = R"sql(
INSERT INTO daily_entry (day, player, run, name, cleared, ticks, slot, submitted, replay)
SELECT {day}, lpad(to_hex(i), 8, '0') || '-0000-4000-8000-' || lpad(to_hex(i), 12, '0'), lpad(to_hex(i), 16, '0'),
       'Bench ' || i, c, t, 3168011 - (c * 288001 + 288000 - t), i, '{{}}'
FROM (SELECT i, (i::bigint * 7919) % 11 AS c, (i::bigint * 104729) % 288001 AS t
      FROM generate_series(0, {last}) AS i) AS s)sql";

std::string guidOf(int i) { return fmt::format("{:08x}-0000-4000-8000-{:012x}", i, i); }

fs::path& folder() {
  static fs::path path = [] {
    char name[] = "/tmp/gapstrike-bench-daily-XXXXXX";
    return fs::path(mkdtemp(name));
  }();
  return path;
}

server::RequestLog& benchLog() {
  static int fd = ::open((folder() / "requests.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  static server::RequestLog log(fd);
  return log;
}

// The counting tree's nodes from the number of entries in each slot: each node adds itself to
// its parent once, O(slots).
std::vector<std::pair<int64_t, int64_t>> treeRows(const std::map<int64_t, int64_t>& perSlot) {
  std::vector<int64_t> tree(server::ScoreTree::kSlots + 1, 0);
  for (auto [slot, n] : perSlot) tree[slot] += n;
  for (int64_t i = 1; i <= server::ScoreTree::kSlots; ++i) {
    int64_t parent = i + (i & -i);
    if (parent <= server::ScoreTree::kSlots) tree[parent] += tree[i];
  }
  std::vector<std::pair<int64_t, int64_t>> rows;
  for (int64_t i = 1; i <= server::ScoreTree::kSlots; ++i)
    if (tree[i] != 0) rows.emplace_back(i, tree[i]);
  return rows;
}

void sqliteExec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error("bench_daily: SQLite: " + message);
  }
}

// The players the submit benchmark writes for: entries 0..999 as players too.
constexpr const char* kSqlitePlayers = R"sql(
WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999)
INSERT INTO player SELECT printf('%08x-0000-4000-8000-%012x', i, i), 0, 1, 'Bench', '2026-12-23T14:07:45', '[]', '', 1
FROM n)sql";
constexpr const char* kPostgresPlayers = R"sql(
INSERT INTO player SELECT lpad(to_hex(i), 8, '0') || '-0000-4000-8000-' || lpad(to_hex(i), 12, '0'), 0, 1, 'Bench',
  '2026-12-23T14:07:45', '[]', '', 1 FROM generate_series(0, 999) AS i)sql";

std::unique_ptr<server::PlayerDatabase> sqliteStore() {
  fs::path file = folder() / "daily.db";
  { server::SqliteDatabase made(file.string()); }  // the schema
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqliteExec(db, "PRAGMA journal_mode=WAL; BEGIN");
  sqliteExec(db, fmt::format(fmt::runtime(kSqliteRows), fmt::arg("last", kEntries - 1), fmt::arg("day", kDay)));
  sqliteExec(db, kSqlitePlayers);
  std::map<int64_t, int64_t> perSlot;
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT slot, count(*) FROM daily_entry GROUP BY slot", -1, &s, nullptr);
  while (sqlite3_step(s) == SQLITE_ROW) perSlot[sqlite3_column_int64(s, 0)] = sqlite3_column_int64(s, 1);
  sqlite3_finalize(s);
  sqlite3_prepare_v2(db, "INSERT INTO daily_count (day, node, entries) VALUES (?1, ?2, ?3)", -1, &s, nullptr);
  for (auto [node, n] : treeRows(perSlot)) {
    sqlite3_bind_int64(s, 1, kDay);
    sqlite3_bind_int64(s, 2, node);
    sqlite3_bind_int64(s, 3, n);
    sqlite3_step(s);
    sqlite3_reset(s);
  }
  sqlite3_finalize(s);
  sqliteExec(db, "COMMIT; ANALYZE");
  sqlite3_close(db);
  return std::make_unique<server::SqliteDatabase>(file.string());
}

std::string& postgresConninfo() {
  static std::string conninfo;
  return conninfo;
}

void pgExec(PGconn* c, const std::string& sql) {
  PGresult* r = PQexec(c, sql.c_str());
  ExecStatusType status = PQresultStatus(r);
  PQclear(r);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    throw std::runtime_error(std::string("bench_daily: PostgreSQL: ") + PQerrorMessage(c));
}

std::unique_ptr<server::PlayerDatabase> postgresStore() {
  servertest::PostgresCluster& cluster = servertest::PostgresCluster::Shared();
  if (!cluster.Problem().empty()) throw std::runtime_error(cluster.Problem());
  std::string conninfo = cluster.CreateDatabase();
  postgresConninfo() = conninfo;
  auto store = std::make_unique<server::PostgresDatabase>(conninfo);
  PGconn* c = PQconnectdb(conninfo.c_str());
  pgExec(c, fmt::format(fmt::runtime(kPostgresRows), fmt::arg("last", kEntries - 1), fmt::arg("day", kDay)));
  pgExec(c, kPostgresPlayers);
  PGresult* r = PQexec(c, "SELECT slot, count(*) FROM daily_entry GROUP BY slot");
  std::map<int64_t, int64_t> perSlot;
  for (int i = 0; i < PQntuples(r); ++i) perSlot[std::atoll(PQgetvalue(r, i, 0))] = std::atoll(PQgetvalue(r, i, 1));
  PQclear(r);
  std::vector<std::pair<int64_t, int64_t>> rows = treeRows(perSlot);
  for (size_t from = 0; from < rows.size(); from += 100000) {
    std::string nodes = "{", counts = "{";
    for (size_t i = from; i < std::min(rows.size(), from + 100000); ++i) {
      nodes += (i > from ? "," : "") + std::to_string(rows[i].first);
      counts += (i > from ? "," : "") + std::to_string(rows[i].second);
    }
    std::string sql = fmt::format(
        "INSERT INTO daily_count (day, node, entries) SELECT {}, n, e FROM unnest('{}}}'::bigint[], '{}}}'::bigint[]) "
        "AS t(n, e)",
        kDay, nodes, counts);
    pgExec(c, sql);
  }
  pgExec(c, "VACUUM ANALYZE");
  PQfinish(c);
  return store;
}

std::string aroundScript() {
  return fmt::format(
      "math.randomseed(7)\n"
      "request = function()\n"
      "  local i = math.random(0, {})\n"
      "  return wrk.format(\"GET\", string.format(\"/api/daily/{}/board?around=%08x-0000-4000-8000-%012x\", i, i))\n"
      "end\n",
      kEntries - 1, kDayText);
}

struct Board {
  std::unique_ptr<server::PlayerDatabase> store;
  std::map<bool, std::unique_ptr<server::ApiServer>> servers;  // by whether the board is kept
};

// The kind's board, filled on first use (`fill`: and made again once let go).
Board& board(const std::string& kind, bool fill = true) {
  static std::map<std::string, Board> boards;
  static std::map<std::string, bool> filled;
  Board& b = boards[kind];
  if (!b.store && (fill || !filled[kind])) {
    b.store = kind == "Sqlite" ? sqliteStore() : postgresStore();
    filled[kind] = true;
  }
  return b;
}

server::ApiServer& service(const std::string& kind, bool kept) {
  Board& b = board(kind);
  std::unique_ptr<server::ApiServer>& api = b.servers[kept];
  if (!api) {
    server::ApiOptions options;
    options.Http.Threads = 2;
    // Every connection comes from loopback: the next run's must not meet the last one's closing.
    options.Http.MaxConnectionsPerAddress = options.Http.MaxConnections;
    options.Daily.BoardCacheLife = kept ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(0);
    api = std::make_unique<server::ApiServer>(*b.store, benchLog().AsSink(), options);
    api->Start("127.0.0.1", 0);
    // A second of reads over the whole board first: caches filled before the measured runs.
    benchload::RunWrk(folder(), api->Port(), 64, "/", aroundScript(), 1);
  }
  return *api;
}

void BM_Load(benchmark::State& state, std::string kind, std::string read) {
  int connections = static_cast<int>(state.range(0));
  benchload::Load load;
  double cpu = 0;
  try {
    server::ApiServer& api = service(kind, read == "Top");
    bool around = read == "Around";
    std::string path = around ? "/" : fmt::format("/api/daily/{}/board", kDayText);
    for (auto _ : state) {
      double before = benchload::CpuSeconds();
      load = benchload::RunWrk(folder(), api.Port(), connections, path, around ? aroundScript() : "", kSeconds);
      cpu = benchload::CpuSeconds() - before;
    }
  } catch (const std::exception& e) {
    load.problem = e.what();
  }
  if (!load.problem.empty()) return state.SkipWithError(load.problem.c_str());
  state.counters["requests_per_s"] = load.requests / load.seconds;
  state.counters["p99_ms"] = load.p99Micros / 1000;
  state.counters["error_status"] = load.errorStatus;
  state.counters["failed"] = load.failed;  // connect, read and write errors, time-outs
  state.counters["cpu_us_per_request"] = load.requests > 0 ? cpu / load.requests * 1e6 : 0;
}

void BM_StoreAround(benchmark::State& state, std::string kind) {
  try {
    server::PlayerDatabase& store = *board(kind).store;
    std::mt19937 random(7);
    for (auto _ : state) benchmark::DoNotOptimize(store.DailyBoardAround(kDay, guidOf(random() % kEntries), 5));
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// Each submission is better than the player's entry (a tick fewer each round), so every one moves
// the entry and changes the tree.
void BM_StoreSubmit(benchmark::State& state, std::string kind) {
  try {
    server::PlayerDatabase& store = *board(kind).store;
    int64_t round = 0;
    for (auto _ : state) {
      int player = static_cast<int>(round % 1000);
      server::DailyAttempt attempt{kDay, guidOf(player), {10, 200000 - round}, "{}", server::DailyRunId(), round};
      benchmark::DoNotOptimize(store.SubmitDaily(attempt));
      ++round;
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

// A rank the way an index alone gives it: counting the entries before a slot in the middle.
void BM_CountRank(benchmark::State& state, std::string kind) {
  try {
    Board& b = board(kind, false);
    if (kind == "Sqlite") {  // the service holds its file alone: it stops first (this case runs last)
      b.servers.clear();
      b.store.reset();
    }
    int64_t middle = server::ScoreTree::Slot({5, 144000});
    std::string sql = fmt::format("SELECT count(*) FROM daily_entry WHERE day = {} AND slot < {}", kDay, middle);
    if (kind == "Sqlite") {
      sqlite3* db = nullptr;
      sqlite3_open_v2((folder() / "daily.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      sqlite3_stmt* s = nullptr;
      sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
      int rc = SQLITE_OK;
      for (auto _ : state) {
        rc = sqlite3_step(s);
        benchmark::DoNotOptimize(sqlite3_column_int64(s, 0));
        sqlite3_reset(s);
      }
      sqlite3_finalize(s);
      sqlite3_close(db);
      if (rc != SQLITE_ROW) state.SkipWithError(sqlite3_errstr(rc));
    } else {
      PGconn* c = PQconnectdb(postgresConninfo().c_str());
      for (auto _ : state) PQclear(PQexec(c, sql.c_str()));
      PQfinish(c);
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchload::RaiseOpenFileLimit();

  for (const char* kind : {"Sqlite", "Postgres"}) {
    std::string name = kind;
    for (const char* read : {"Top", "TopUnkept", "Around"}) {
      auto* b = benchmark::RegisterBenchmark(("Load/" + name + "/" + read).c_str(),
                                             [=](benchmark::State& s) { BM_Load(s, kind, read); });
      b->Arg(64)->Arg(1000)->ArgName("connections")->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
    }
    benchmark::RegisterBenchmark(("Store/" + name + "/Around").c_str(), [=](benchmark::State& s) {
      BM_StoreAround(s, kind);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Store/" + name + "/Submit").c_str(), [=](benchmark::State& s) {
      BM_StoreSubmit(s, kind);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("Store/" + name + "/CountRank").c_str(), [=](benchmark::State& s) {
      BM_CountRank(s, kind);
    })->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(folder(), ec);
  return 0;
}
