// Several service instances on one PostgreSQL database: the service keeps no state of its own,
// so whatever one instance stores the other serves, and writes of one player from both at once
// leave one whole record, never a mix.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "ServerFixture.h"
#include "ServerProcess.h"
#include "support/FreePort.h"

namespace servertest {
namespace {

using nlohmann::json;

// The record writer `writer` sends in round `round`: every member tells which write it came from.
json Version(const std::string& guid, int writer, int round) {
  json r = Record(guid);
  r["Gold"] = writer * 1000 + round;
  r["Level"] = writer * 1000 + round;
  r["Name"] = "writer " + std::to_string(writer) + " round " + std::to_string(round);
  r["OwnedWeapons"] = std::vector<std::string>(static_cast<size_t>(round % 5 + 1), "W" + std::to_string(writer));
  r["SelectedWeapon"] = "W" + std::to_string(writer);
  return r;
}

TEST(SharedPostgres, TwoInstancesServeOneDatabaseAndConcurrentPutsLeaveOneWholeRecord) {
  PostgresCluster& cluster = PostgresCluster::Shared();
  if (!cluster.Installed()) GTEST_SKIP() << cluster.Problem();
  ASSERT_EQ(cluster.Problem(), "");
  std::string conninfo = cluster.CreateDatabase();
  std::vector<int> ports;
  std::vector<std::unique_ptr<ServerProcess>> instances;
  for (int i = 0; i < 2; ++i) {
    ports.push_back(FreeLoopbackPort());
    instances.push_back(std::make_unique<ServerProcess>(std::vector<std::string>{
        "--listen", "127.0.0.1:" + std::to_string(ports.back()), "--postgres", conninfo, "--connections", "4"}));
  }
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(instances[i]->WaitUntilServing(ports[i])) << instances[i]->Output();
  httplib::Client a("127.0.0.1", ports[0]), b("127.0.0.1", ports[1]);

  json record = Record(NewGuid());
  std::string path = "/api/player/byguid/" + record["Guid"].get<std::string>();
  ASSERT_EQ(a.Post("/api/player", record.dump(), "application/json")->status, 201);
  auto read = b.Get(path);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->status, 200);
  EXPECT_EQ(json::parse(read->body), Revised(record, 1));
  EXPECT_EQ(b.Post("/api/player", record.dump(), "application/json")->status, 409);
  json changed = Version(record["Guid"], 9, 9);
  ASSERT_EQ(b.Put("/api/player/byguid", changed.dump(), "application/json")->status, 200);
  EXPECT_EQ(json::parse(a.Get(path)->body), Revised(changed, 2));

  constexpr int kRounds = 100;
  std::vector<std::thread> writers;
  std::vector<int> failures(2, 0);
  for (int w = 0; w < 2; ++w)
    writers.emplace_back([&, w] {
      httplib::Client client("127.0.0.1", ports[w]);
      for (int round = 0; round < kRounds; ++round) {
        auto res = client.Put("/api/player/byguid", Version(record["Guid"], w, round).dump(), "application/json");
        if (!res || res->status != 200) ++failures[w];
      }
    });
  for (auto& t : writers) t.join();
  EXPECT_EQ(failures, std::vector<int>(2, 0));
  json stored = json::parse(a.Get(path)->body);
  EXPECT_EQ(json::parse(b.Get(path)->body), stored);
  // Each writer's PUTs follow one another, so the last to land is one writer's last, whole, and
  // every write counted the revision up once.
  const int64_t revision = 2 + 2 * kRounds;
  EXPECT_TRUE(stored == Revised(Version(record["Guid"], 0, kRounds - 1), revision) ||
              stored == Revised(Version(record["Guid"], 1, kRounds - 1), revision))
      << stored.dump();
}

}  // namespace
}  // namespace servertest
