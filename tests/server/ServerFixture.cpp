// The running server of the server tests.
#include "ServerFixture.h"

#include <fmt/format.h>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <csignal>
#include <random>

#include "PostgresCluster.h"
#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"
#include "support/TempFolder.h"

namespace servertest {
namespace {

// A client writing a body the server has stopped reading (it refused it past the limit) gets
// EPIPE, as curl does, rather than the signal that would end the test program.
const bool kSigpipeIgnored = [] {
  // An ignored signal is a setting of the whole process, and the initializer of this constant
  // makes it before main runs, so no test has to ask for it.
  std::signal(SIGPIPE, SIG_IGN);
  return true;
}();

}  // namespace

// GoogleTest appends this to the name of each parameterized test, where it takes letters and
// digits and needs a distinct name per store.
std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info) {
  return info.param == StoreKind::Sqlite ? "Sqlite" : "Postgres";
}

// The sink keeps a bare pointer to this object, so the LogLines must outlive the server that logs
// to it. The line is copied into a string, since a string_view owns nothing.
server::ApiServer::LogSink LogLines::Sink() {
  return [this](std::string_view line) {
    std::lock_guard lock(_mutex);
    _lines.emplace_back(line);
  };
}

// Hands out a copy made under the lock, so a test can walk the lines while request threads append
// more.
std::vector<std::string> LogLines::Lines() {
  std::lock_guard lock(_mutex);
  return _lines;
}

std::string NewGuid() {
  static std::mt19937_64 random{std::random_device{}()};
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  // Two draws fill the version 4 layout, with the digits 4 and a fixed in place. For a =
  // 0x0123456789abcdef and b = 0xfedcba9876543210 the result is
  // 01234567-89ab-4def-afed-ba9876543210. The lock is needed because the generator changes its
  // state on each draw.
  uint64_t a = random(), b = random();
  return fmt::format("{:08x}-{:04x}-4{:03x}-a{:03x}-{:012x}", a >> 32, (a >> 16) & 0xffff, a & 0xfff, b >> 52,
                     b & 0xffffffffffffULL);
}

// The outer list becomes a JSON object because each element is a pair that begins with a string.
// The name carries a non-ASCII letter, quotes and a semicolon, so it has to survive both JSON
// escaping and the store.
nlohmann::json Record(const std::string& guid) {
  return {{"Gold", 1442},
          {"Guid", guid},
          {"Level", 45},
          {"Name", "Zoë; \"the\" first"},
          {"NextRewardTime", "2026-12-23T14:07:45"},
          {"OwnedWeapons", {"A001", "B007", "A003"}},
          {"SelectedWeapon", "B007"}};
}

nlohmann::json Revised(nlohmann::json record, int64_t revision) {
  record["Revision"] = revision;
  return record;
}

void ServerFixture::SetUp() {
  if (GetParam() == StoreKind::Postgres) {
    PostgresCluster& cluster = PostgresCluster::Shared();
    // A machine without PostgreSQL skips the test, while an installed one that fails to start is a
    // failure. Both leave SetUp before start(), so a derived SetUp must check IsSkipped() before
    // it goes on.
    if (!cluster.Installed()) GTEST_SKIP() << cluster.Problem();
    ASSERT_EQ(cluster.Problem(), "") << "the throwaway PostgreSQL cluster did not start";
    _postgres = cluster.CreateDatabase();
  } else {
    _folder = MakeTempFolder("gapstrike-server-test");
  }
  start();
}

void ServerFixture::TearDown() {
  Stop();
  // The path is empty for Postgres and after a skip. Stop comes first so that the SQLite file is
  // closed before its folder goes.
  if (!_folder.empty()) std::filesystem::remove_all(_folder);
}

void ServerFixture::start() {
  if (GetParam() == StoreKind::Postgres)
    // Short deadlines, so the tests of a frozen database take a few seconds.
    _store = std::make_unique<server::PostgresDatabase>(
        _postgres, server::PostgresLimits{4, std::chrono::seconds(2), std::chrono::milliseconds(1000),
                                          std::chrono::milliseconds(1000)});
  else
    _store = std::make_unique<server::SqliteDatabase>((_folder / "server.db").string());
  _api = std::make_unique<server::ApiServer>(*_store, log->Sink(), Options());
  // Port 0 lets the system pick a free port, so each start may serve on another one: read Port()
  // or BaseUrl() again after a Restart.
  _api->Start("127.0.0.1", 0);
}

void ServerFixture::Stop() {
  // The server goes first because it works on a reference to the store. Resetting an empty pointer
  // does nothing, so a second Stop, as in TearDown after a test's own, is fine.
  _api.reset();
  _store.reset();
}

void ServerFixture::Restart() {
  Stop();
  start();
}

void ServerFixture::ExecuteSql(const std::string& sql) {
  if (GetParam() == StoreKind::Postgres) {
    PGconn* c = PQconnectdb(_postgres.c_str());
    PGresult* r = PQexec(c, sql.c_str());
    // Only statements that return no rows pass here: a SELECT would answer PGRES_TUPLES_OK and
    // fail the expectation.
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
  } else {
    Stop();  // the server holds its SQLite file alone while it runs
    sqlite3* db = nullptr;
    sqlite3_open((_folder / "server.db").c_str(), &db);
    sqlite3_busy_timeout(db, 5000);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    start();
  }
}

std::unique_ptr<httplib::Client> ServerFixture::client() {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", _api->Port());
  c->set_connection_timeout(5);
  c->set_read_timeout(5);
  return c;
}

httplib::Result ServerFixture::Get(const std::string& path) {
  return client()->Get(path, {{"Content-Type", "application/json"}});
}

httplib::Result ServerFixture::Post(const std::string& path, const std::string& body, const std::string& contentType) {
  return client()->Post(path, body, contentType.c_str());
}

httplib::Result ServerFixture::PostChunked(const std::string& path, const std::string& body) {
  auto c = client();
  c->set_keep_alive(true);  // the server reads on after the reply, as browsers and curl have it
  return c->Post(
      path,
      [&body](size_t offset, httplib::DataSink& sink) {
        if (offset < body.size()) {
          // `offset` counts the bytes already sent, so a body of 40000 goes out as 16384, 16384
          // and 7232, and the next call ends it. An empty body goes straight to done().
          sink.write(body.data() + offset, std::min<size_t>(16384, body.size() - offset));
        } else {
          sink.done();
        }
        return true;
      },
      "application/json");
}

httplib::Result ServerFixture::Put(const std::string& path, const std::string& body) {
  return client()->Put(path, body, "application/json");
}

}  // namespace servertest
