// Faults of the database under a running service are never answered as success: a SQLite file
// deleted or replaced under the executable, a PostgreSQL that holds a lock too long or is frozen
// altogether. Each gets 503 within the store's deadlines (a request waits at most 2 s for the
// database), the service serves again once the database does, and SIGTERM ends it within 2 s
// however many requests wait on a frozen database.
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "RawClients.h"
#include "ServerFixture.h"
#include "ServerProcess.h"
#include "support/FreePort.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

TEST(SqliteFileUnderTheService, ReadsAndWritesAfterTheFileIsDeletedOrReplacedGet503AndTheLogNamesIt) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> fault;
    const char* logged;
  };
  const Case cases[] = {
      {"deleted", [](const fs::path& db) { fs::remove(db); }, "players.db was deleted"},
      {"replaced",
       [](const fs::path& db) {
         fs::copy_file(db, db.string() + ".copy");
         fs::rename(db.string() + ".copy", db);
       },
       "players.db was replaced"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int port = FreeLoopbackPort();
    ServerProcess server({"--listen", "127.0.0.1:" + std::to_string(port), "--db", "players.db"});
    ASSERT_TRUE(server.WaitUntilServing(port)) << server.Output();
    httplib::Client client("127.0.0.1", port);
    json record = Record(NewGuid());
    ASSERT_EQ(client.Post("/api/player", record.dump(), "application/json")->status, 201);
    EXPECT_FALSE(fs::exists(server.Folder() / "players.db-shm")) << "the WAL index lives in memory";

    c.fault(server.Folder() / "players.db");
    auto get = client.Get("/api/player/byguid/" + record["Guid"].get<std::string>());
    ASSERT_TRUE(get);
    EXPECT_EQ(get->status, 503) << "a read would serve what no later start sees";
    auto parameters = client.Get("/api/parameter");
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->status, 503);
    record["Gold"] = 1;
    auto put = client.Put("/api/player/byguid", record.dump(), "application/json");
    ASSERT_TRUE(put);
    EXPECT_EQ(put->status, 503);
    auto post = client.Post("/api/player", Record(NewGuid()).dump(), "application/json");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, 503);
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 0);
    std::string output = server.Output();
    EXPECT_NE(output.find(std::string("PUT /api/player/byguid 503 ")), std::string::npos) << output;
    EXPECT_NE(output.find(c.logged), std::string::npos) << output;
  }
}

class PostgresFaultTest : public ServerFixture {
 protected:
  // The reply to `send` and how long it took.
  template <class F>
  std::pair<httplib::Result, Clock::duration> timed(F send) {
    auto start = Clock::now();
    httplib::Result res = send();
    return {std::move(res), Clock::now() - start};
  }
  void ExpectUnavailableSoon(const char* what, std::function<httplib::Result()> send) {
    SCOPED_TRACE(what);
    auto [res, took] = timed(send);
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 503) << res->body;
    EXPECT_LT(took, 4s);
  }
};

// A lock held by another session: statement_timeout ends the wait on the server's side.
TEST_P(PostgresFaultTest, AStatementWaitingTooLongIs503) {
  json record = Record(NewGuid());
  ASSERT_EQ(Post("/api/player", record.dump())->status, 201);
  PGconn* other = PQconnectdb(PostgresConninfo().c_str());
  PQclear(PQexec(other, "BEGIN"));
  PQclear(PQexec(other, "LOCK TABLE player IN ACCESS EXCLUSIVE MODE"));
  ExpectUnavailableSoon("GET", [&] { return Get("/api/player/byguid/" + record["Guid"].get<std::string>()); });
  record["Gold"] = 7;
  ExpectUnavailableSoon("PUT", [&] { return Put("/api/player/byguid", record.dump()); });
  PQclear(PQexec(other, "ROLLBACK"));
  PQfinish(other);
  auto after = Get("/api/player/byguid/" + record["Guid"].get<std::string>());
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
  EXPECT_EQ(json::parse(after->body)["Gold"], Record("")["Gold"]) << "the refused PUT left nothing";
}

// Freezes the cluster and thaws it however the test ends (a failed assertion included).
struct FrozenWhileInScope {
  explicit FrozenWhileInScope(PostgresCluster& cluster) : cluster(cluster) { cluster.Freeze(); }
  ~FrozenWhileInScope() { cluster.Thaw(); }
  PostgresCluster& cluster;
};

// SIGSTOP of every process of the cluster: connections are taken into the listen queue and never
// answered, so only the service's own deadlines end the requests.
TEST_P(PostgresFaultTest, AFrozenDatabaseGets503WithinTheDeadlinesAndServiceResumesAfterIt) {
  json record = Record(NewGuid());
  ASSERT_EQ(Post("/api/player", record.dump())->status, 201);
  PostgresCluster& cluster = PostgresCluster::Shared();
  FrozenWhileInScope frozen{cluster};
  json changed = record;
  changed["Level"] = 46;
  ExpectUnavailableSoon("GET", [&] { return Get("/api/player/byguid/" + record["Guid"].get<std::string>()); });
  ExpectUnavailableSoon("PUT", [&] { return Put("/api/player/byguid", changed.dump()); });
  ExpectUnavailableSoon("parameters", [&] { return Get("/api/parameter"); });
  ExpectUnavailableSoon("POST", [&] { return Post("/api/player", Record(NewGuid()).dump()); });
  cluster.Thaw();

  // Lost connections are made again on their next use.
  httplib::Result back = Get("/api/player/byguid/" + record["Guid"].get<std::string>());
  WaitFor([&] {
    if (back && back->status == 200) return true;
    back = Get("/api/player/byguid/" + record["Guid"].get<std::string>());
    return false;
  });
  ASSERT_TRUE(back);
  ASSERT_EQ(back->status, 200);
  // The refused PUT may still have reached the server before it froze: the record is one of the two.
  json stored = json::parse(back->body);
  EXPECT_TRUE(stored == Revised(record, 1) || stored == Revised(changed, 2)) << stored.dump();
  auto parameters = Get("/api/parameter");
  ASSERT_TRUE(parameters);
  EXPECT_EQ(parameters->status, 200);
}

// More requests than the store has connections: those that wait for one get 503 once they have
// waited 2 s, not when the database returns (the old queue had no time bound at all).
TEST_P(PostgresFaultTest, RequestsQueuedBehindAFrozenDatabaseGet503WithinTheirWait) {
  json record = Record(NewGuid());
  ASSERT_EQ(Post("/api/player", record.dump())->status, 201);
  PostgresCluster& cluster = PostgresCluster::Shared();
  FrozenWhileInScope frozen{cluster};
  constexpr int kRequests = 24;  // six times the store's four connections
  std::vector<int> status(kRequests, 0);
  std::vector<Clock::duration> took(kRequests);
  std::vector<std::thread> clients;
  for (int i = 0; i < kRequests; ++i)
    clients.emplace_back([&, i] {
      httplib::Client client(BaseUrl().substr(0, BaseUrl().size() - 4));  // without "/api"
      client.set_read_timeout(30);
      auto start = Clock::now();
      auto res = client.Get("/api/player/byguid/" + record["Guid"].get<std::string>());
      took[i] = Clock::now() - start;
      status[i] = res ? res->status : -1;
    });
  for (auto& t : clients) t.join();
  for (int i = 0; i < kRequests; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(status[i], 503);
    // The wait (2 s), then at most a reconnection's deadline (2 s here) on a freed thread.
    EXPECT_LT(took[i], 6s);
  }
}

// The executable on a frozen database with 300 requests read and waiting: SIGTERM ends it within
// 2 s (it used to work through every queued call first), and every client hears 503 or a close.
TEST(FrozenPostgresUnderTheService, SigtermWith300QueuedRequestsEndsTheServiceWithin2s) {
  PostgresCluster& cluster = PostgresCluster::Shared();
  if (!cluster.Installed()) GTEST_SKIP() << cluster.Problem();
  ASSERT_EQ(cluster.Problem(), "");
  RaiseDescriptorLimit();
  int port = FreeLoopbackPort();
  ServerProcess server(
      {"--listen", "127.0.0.1:" + std::to_string(port), "--postgres", cluster.CreateDatabase(), "--connections", "4"});
  ASSERT_TRUE(server.WaitUntilServing(port)) << server.Output();
  cluster.Freeze();
  struct Thaw {
    PostgresCluster& cluster;
    ~Thaw() { cluster.Thaw(); }
  } thaw{cluster};
  const std::string get = "GET /api/player/byguid/" + NewGuid() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<int> clients;
  for (int i = 0; i < 300; ++i) {
    clients.push_back(ConnectLoopback(port));
    send(clients.back(), get.data(), get.size(), MSG_NOSIGNAL);
  }
  ASSERT_TRUE(WaitFor([&] { return server.Holds(clients).read == 300; })) << "every request read, so queued";
  auto start = Clock::now();
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(3s), 0) << server.Output();
  EXPECT_LT(Clock::now() - start, 2s);
  for (int fd : clients) {
    std::string reply = Exchange(fd, "", 1s);
    EXPECT_TRUE(reply.empty() || reply.starts_with("HTTP/1.1 503 ")) << reply;
    close(fd);
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, PostgresFaultTest, ::testing::Values(StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace servertest
