// Load on the player service from a second process: wrk drives a server running here over
// loopback for a few seconds per case, at 8, 64, 200 and 1,000 keep-alive connections, and the
// figures come back as counters: requests per second, the 99th percentile of latency, replies
// with an error status or failed (connect, read, write errors and time-outs), and the CPU time
// the server spent per request (this process's CPU time: wrk, and PostgreSQL's own processes,
// are not counted). The machine's other load moves the rates; the CPU time per request moves less,
// and cpu_over_floor, the CPU time per request over the floor's in alternating runs, least.
//   Floor      a bare Boost.Beast server answering a constant (one acceptor, two threads, nothing
//              else): the floor the service is measured against, side by side in one run
//   HttpCore   the service's HTTP core (HttpServer) answering the same constant: what its deadlines,
//              caps and bookkeeping cost over the floor
//   Sqlite     the service on a SQLite file holding 1,000 players (GET of a random one, PUT), with
//              the floor's two threads serving connections
//   SqliteAllCores  the same with the service's default threads (one per core)
//   Postgres   the service on a throwaway PostgreSQL cluster (fsync off) holding 1,000 players
//   Sqlite1M   GET on a SQLite file holding 1,000,000 players, beside Sqlite's GET at 200
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>

#include <thread>

#include "WrkLoad.h"
#include "server/ApiServer.h"
#include "server/HttpServer.h"
#include "server/PostgresCluster.h"  // the tests' throwaway cluster (tests/server)
#include "server/PostgresDatabase.h"
#include "server/RequestLog.h"
#include "server/Schema.h"
#include "server/SqliteDatabase.h"

// POSIX leaves this declaration to the program. posix_spawnp takes the environment as an argument,
// and passing this one gives wrk the same variables as the benchmark.
extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace http = boost::beast::http;

constexpr int kSeconds = 3;
constexpr int kPlayers = 1000;
constexpr int kManyPlayers = 1000000;

// The GUID of stored player i, the same form in SQL (SQLite printf, PostgreSQL to_hex) and in Lua.
constexpr const char* kSqliteGuid = "printf('%08x-0000-4000-8000-%012x', value, value)";
constexpr const char* kPostgresGuid = "lpad(to_hex(i), 8, '0') || '-0000-4000-8000-' || lpad(to_hex(i), 12, '0')";
// The columns after the GUID, in the table's order: gold, level, name, next reward, weapons, the
// selected weapon and the revision.
constexpr const char* kRecordColumns = "1442, 45, 'Bench', '2026-12-23T14:07:45', '[\"A001\",\"A002\"]', 'A002', 1";
constexpr const char* kPutBody =
    R"({"Gold":1442,"Guid":"00000000-0000-4000-8000-000000000000","Level":46,"Name":"Bench",)"
    R"("NextRewardTime":"2026-12-23T14:07:45","OwnedWeapons":["A001","A002"],"SelectedWeapon":"A002"})";

std::string getScript(int players) {
  return "math.randomseed(7)\n"
         "request = function()\n"
         "  local i = math.random(0, " +
         std::to_string(players - 1) +
         ")\n"
         "  return wrk.format(\"GET\", string.format(\"/api/player/byguid/%08x-0000-4000-8000-%012x\", i, i))\n"
         "end\n";
}

std::string putScript() {
  return std::string("wrk.method = \"PUT\"\nwrk.headers[\"Content-Type\"] = \"application/json\"\nwrk.body = '") +
         kPutBody + "'\n";
}

fs::path& folder() {
  static fs::path path = [] {
    char name[] = "/tmp/gapstrike-bench-server-XXXXXX";
    return fs::path(mkdtemp(name));
  }();
  return path;
}

using benchload::Load;

Load runWrk(int port, int connections, const std::string& path, const std::string& script, int seconds = kSeconds) {
  return benchload::RunWrk(folder(), port, connections, path, script, seconds);
}
double cpuSeconds() { return benchload::CpuSeconds(); }

// A server running for the benchmarks of one kind, made on first use.
class Target {
 public:
  virtual ~Target() = default;
  virtual int Port() const = 0;
};

// The service's log as it runs in production (buffered), into a file.
server::RequestLog& benchLog() {
  static int fd = ::open((folder() / "requests.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  static server::RequestLog log(fd);
  return log;
}

// The floor: Beast's own asynchronous server in its plainest form, one io_context run by two
// threads, the acceptor among its handlers, each connection reading a request and writing the
// constant, with no deadline, cap, log or hand-over.
class Floor : public Target {
 public:
  Floor() : _acceptor(_context, {boost::asio::ip::make_address("127.0.0.1"), 0}) {
    _port = _acceptor.local_endpoint().port();
    accept();
    for (int i = 0; i < 2; ++i) _threads.emplace_back([this] { _context.run(); });
  }
  ~Floor() override {
    _context.stop();
    for (std::thread& t : _threads) t.join();
  }
  int Port() const override { return _port; }

 private:
  using tcp = boost::asio::ip::tcp;

  struct Connection : std::enable_shared_from_this<Connection> {
    explicit Connection(tcp::socket s) : socket(std::move(s)) {}
    void Read() {
      request = {};
      http::async_read(socket, buffer, request, [self = shared_from_this()](boost::beast::error_code ec, size_t) {
        if (!ec) self->Write();
      });
    }
    void Write() {
      response = {http::status::ok, 11};
      response.set(http::field::content_type, "application/json");
      response.body() = kPutBody;
      response.keep_alive(request.keep_alive());
      response.prepare_payload();
      http::async_write(socket, response, [self = shared_from_this()](boost::beast::error_code ec, size_t) {
        if (!ec && self->response.keep_alive()) self->Read();
      });
    }
    tcp::socket socket;
    boost::beast::flat_buffer buffer;
    http::request<http::string_body> request;
    http::response<http::string_body> response;
  };

  void accept() {
    _acceptor.async_accept([this](boost::beast::error_code ec, tcp::socket socket) {
      if (ec == boost::asio::error::operation_aborted) return;
      if (!ec) {  // a connection reset before it was taken is only skipped
        socket.set_option(tcp::no_delay(true), ec);
        std::make_shared<Connection>(std::move(socket))->Read();
      }
      accept();
    });
  }

  boost::asio::io_context _context{2};
  tcp::acceptor _acceptor;
  std::vector<std::thread> _threads;
  int _port = 0;
};

// The service's own servers run with the floor's two threads serving connections (beside their
// acceptor's), so the figures compare the work per request, not the number of threads.
server::HttpLimits floorLimits() {
  server::HttpLimits limits;
  limits.Threads = 2;
  return limits;
}

// The service's HTTP core answering the floor's constant.
class HttpCore : public Target {
 public:
  HttpCore()
      : _http(
            [](server::HttpRequest&, server::HttpServer::Reply reply, boost::asio::any_io_executor,
               const std::string&) {
              server::HttpResponse res{boost::beast::http::status::ok, 11};
              res.set(boost::beast::http::field::content_type, "application/json");
              res.body() = kPutBody;
              reply(std::move(res));
            },
            [](std::string_view) {}, floorLimits()) {
    _port = _http.Start("127.0.0.1", 0);
  }
  int Port() const override { return _port; }

 private:
  server::HttpServer _http;
  int _port = 0;
};

class Service : public Target {
 public:
  // `threads` serving connections: 0, the service's default (one per core).
  explicit Service(std::unique_ptr<server::PlayerDatabase> store, int threads = 2) : _store(std::move(store)) {
    server::ApiOptions options;
    options.Http = floorLimits();
    options.Http.Threads = threads;
    _api = std::make_unique<server::ApiServer>(*_store, benchLog().AsSink(), options);
    _port = _api->Start("127.0.0.1", 0);
  }
  int Port() const override { return _port; }

 private:
  std::unique_ptr<server::PlayerDatabase> _store;
  std::unique_ptr<server::ApiServer> _api;
  int _port = 0;
};

// A SQLite file with `players` players, written in one transaction before the service opens it.
std::unique_ptr<Target> sqliteService(int players, int threads = 2) {
  fs::path file = folder() / ("players-" + std::to_string(players) + "-" + std::to_string(threads) + ".db");
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  std::string sql = std::string("PRAGMA journal_mode=WAL; BEGIN;") + server::SchemaSql(server::SqlDialect::Sqlite) +
                    "WITH RECURSIVE n(value) AS (SELECT 0 UNION ALL SELECT value + 1 FROM n WHERE value < " +
                    std::to_string(players - 1) + ") INSERT INTO player SELECT " + kSqliteGuid + ", " + kRecordColumns +
                    " FROM n; COMMIT;";
  char* error = nullptr;
  // A seed that fails would leave every GET a 404: the case fails instead of measuring those.
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    std::string why = std::string("seeding SQLite failed: ") + (error ? error : "?");
    sqlite3_free(error);
    sqlite3_close(db);
    throw std::runtime_error(why);
  }
  sqlite3_close(db);
  return std::make_unique<Service>(std::make_unique<server::SqliteDatabase>(file.string()), threads);
}

std::unique_ptr<Target> postgresService() {
  servertest::PostgresCluster& cluster = servertest::PostgresCluster::Shared();
  if (!cluster.Problem().empty()) throw std::runtime_error(cluster.Problem());
  std::string conninfo = cluster.CreateDatabase();
  auto store = std::make_unique<server::PostgresDatabase>(conninfo);
  PGconn* c = PQconnectdb(conninfo.c_str());
  std::string sql = std::string("INSERT INTO player SELECT ") + kPostgresGuid + ", " + kRecordColumns +
                    " FROM generate_series(0, " + std::to_string(kPlayers - 1) + ") AS i";
  PGresult* seeded = PQexec(c, sql.c_str());
  std::string why = PQresultStatus(seeded) == PGRES_COMMAND_OK ? "" : std::string(PQerrorMessage(c));
  PQclear(seeded);
  PQfinish(c);
  if (!why.empty()) throw std::runtime_error("seeding PostgreSQL failed: " + why);
  return std::make_unique<Service>(std::move(store));
}

std::map<std::string, std::unique_ptr<Target>>& running() {
  static std::map<std::string, std::unique_ptr<Target>> targets;
  return targets;
}

// A second of GETs over every stored player before the first measured run: caches filled, the
// same for every kind.
Target& target(const std::string& kind) {
  std::unique_ptr<Target>& t = running()[kind];
  if (!t) {
    int players = kind == "Sqlite1M" ? kManyPlayers : kPlayers;
    if (kind == "Floor") t = std::make_unique<Floor>();
    if (kind == "HttpCore") t = std::make_unique<HttpCore>();
    if (kind == "Sqlite") t = sqliteService(players);
    if (kind == "SqliteAllCores") t = sqliteService(players, 0);
    if (kind == "Sqlite1M") t = sqliteService(players);
    if (kind == "Postgres") t = postgresService();
    runWrk(t->Port(), 64, "/", getScript(players), 1);
  }
  return *t;
}

// CPU time spent on a number of requests.
struct Work {
  double cpu = 0, requests = 0;
  void Add(const Work& w) {
    cpu += w.cpu;
    requests += w.requests;
  }
  double PerRequest() const { return requests > 0 ? cpu / requests : 0; }
};

// One second of GETs.
Work measureSecond(Target& t, int connections, int players) {
  double before = cpuSeconds();
  Load load = runWrk(t.Port(), connections, "/", getScript(players), 1);
  return {cpuSeconds() - before, load.requests};
}

// The case's CPU time per request over the floor's, from one-second runs of each in turn: the
// rest of the machine loads both alike (the floor's own CPU per request moves by a third with the
// machine's load, as a busy server takes more ready connections per wake-up).
double cpuOverFloor(Target& t, int connections, int players) {
  constexpr int kRounds = 3;
  Target& floor = target("Floor");
  Work mine, floors;
  for (int i = 0; i < kRounds; ++i) {
    floors.Add(measureSecond(floor, connections, players));
    mine.Add(measureSecond(t, connections, players));
  }
  return floors.PerRequest() > 0 ? mine.PerRequest() / floors.PerRequest() : 0;
}

// `overFloor`: also the CPU time per request over the floor's (cpuOverFloor).
void BM_Load(benchmark::State& state, std::string kind, std::string method, int players, bool overFloor) {
  int connections = static_cast<int>(state.range(0));
  Load load;
  double cpu = 0, ratio = 0;
  try {
    Target& t = target(kind);
    bool put = method == "PUT";
    for (auto _ : state) {
      double before = cpuSeconds();
      load = runWrk(t.Port(), connections, put ? "/api/player/byguid" : "/", put ? putScript() : getScript(players));
      cpu = cpuSeconds() - before;
      if (overFloor) ratio = cpuOverFloor(t, connections, players);
    }
  } catch (const std::exception& e) {
    load.problem = e.what();
  }
  if (!load.problem.empty()) {
    state.SkipWithError(load.problem.c_str());
    return;
  }
  state.counters["requests_per_s"] = load.requests / load.seconds;
  state.counters["p99_ms"] = load.p99Micros / 1000;
  state.counters["errors"] = load.errorStatus + load.failed;
  state.counters["cpu_us_per_request"] = load.requests > 0 ? cpu / load.requests * 1e6 : 0;
  if (overFloor) state.counters["cpu_over_floor"] = ratio;
}

void registerLoad(const std::string& kind, const std::string& method, int players, std::vector<int64_t> connections,
                  bool overFloor = false) {
  auto* b = benchmark::RegisterBenchmark(("Load/" + kind + "/" + method).c_str(),
                                         [=](benchmark::State& s) { BM_Load(s, kind, method, players, overFloor); });
  for (int64_t c : connections) b->Arg(c);
  b->ArgName("connections")->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchload::RaiseOpenFileLimit();

  const std::vector<int64_t> all = {8, 64, 200, 1000};
  // The floor, the HTTP core and the service's read beside one another, case by case.
  const std::vector<int64_t> sideBySide = {8, 64, 1000};
  for (int64_t c : sideBySide)
    for (const char* kind : {"Floor", "HttpCore", "Sqlite", "SqliteAllCores"})
      registerLoad(kind, "GET", kPlayers, {c}, std::string(kind) != "Floor");
  registerLoad("Sqlite", "GET", kPlayers, {200});
  registerLoad("Sqlite", "PUT", kPlayers, all);
  registerLoad("Postgres", "GET", kPlayers, all);
  registerLoad("Postgres", "PUT", kPlayers, all);
  registerLoad("Sqlite1M", "GET", kManyPlayers, {200});
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  running().clear();  // the servers stop before the log and the cluster they use
  std::error_code ec;
  fs::remove_all(folder(), ec);
  return 0;
}
