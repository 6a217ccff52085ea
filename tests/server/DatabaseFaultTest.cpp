// Faults of the database under a running service are never answered as success: a SQLite file
// deleted or replaced under the executable, a PostgreSQL that holds a lock too long or is frozen
// altogether. Each gets 503 within the store's deadlines, and the service serves again once the
// database does.
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "PostgresCluster.h"
#include "ServerFixture.h"
#include "ServerProcess.h"
#include "support/FreePort.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

TEST(SqliteFileUnderTheService, WritesAfterTheFileIsDeletedOrReplacedGet503AndTheLogNamesIt) {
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

// SIGSTOP of every process of the cluster: connections are taken into the listen queue and never
// answered, so only the service's own deadlines end the requests.
TEST_P(PostgresFaultTest, AFrozenDatabaseGets503WithinTheDeadlinesAndServiceResumesAfterIt) {
  json record = Record(NewGuid());
  ASSERT_EQ(Post("/api/player", record.dump())->status, 201);
  PostgresCluster& cluster = PostgresCluster::Shared();
  cluster.Freeze();
  struct Thaw {
    PostgresCluster& cluster;
    ~Thaw() { cluster.Thaw(); }
  } thaw{cluster};
  json changed = record;
  changed["Level"] = 46;
  ExpectUnavailableSoon("GET", [&] { return Get("/api/player/byguid/" + record["Guid"].get<std::string>()); });
  ExpectUnavailableSoon("PUT", [&] { return Put("/api/player/byguid", changed.dump()); });
  ExpectUnavailableSoon("parameters", [&] { return Get("/api/parameter"); });
  ExpectUnavailableSoon("POST", [&] { return Post("/api/player", Record(NewGuid()).dump()); });
  cluster.Thaw();

  // Lost connections are made again on their next use.
  httplib::Result back = Get("/api/player/byguid/" + record["Guid"].get<std::string>());
  for (int i = 0; i < 50 && !(back && back->status == 200); ++i) {
    std::this_thread::sleep_for(100ms);
    back = Get("/api/player/byguid/" + record["Guid"].get<std::string>());
  }
  ASSERT_TRUE(back);
  ASSERT_EQ(back->status, 200);
  // The refused PUT may still have reached the server before it froze: the record is one of the two.
  json stored = json::parse(back->body);
  EXPECT_TRUE(stored == Revised(record, 1) || stored == Revised(changed, 2)) << stored.dump();
  auto parameters = Get("/api/parameter");
  ASSERT_TRUE(parameters);
  EXPECT_EQ(parameters->status, 200);
}

INSTANTIATE_TEST_SUITE_P(Stores, PostgresFaultTest, ::testing::Values(StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace servertest
