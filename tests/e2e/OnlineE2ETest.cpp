// The online mode end to end: the gapstrike executable against the player service running in this
// test on a loopback port. A first run registers "Alice" through a script, a second plays three
// levels with the autoplay, and a third loads her profile from the service on the menu.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "../platform/net/LoopbackServer.h"
#include "RunGapstrike.h"
#include "core/ProcessState.h"
#include "server/ApiServer.h"
#include "server/SqliteDatabase.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class OnlineE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = MakeTempFolder("gapstrike-online-e2e");
    _store = std::make_unique<server::SqliteDatabase>((_dir / "server.db").string());
    _api = std::make_unique<server::ApiServer>(*_store, [](std::string_view) {});
    _api->Start("127.0.0.1", 0);
  }
  void TearDown() override {
    _api->Stop();
    engine::KeyValueStore::Close();
    engine::ProcessState::ResetAll();
    fs::remove_all(_dir);
  }

  using Outcome = GapstrikeRun;
  Outcome Run(const std::string& args) {
    return RunGapstrike("--headless --seed 3 --connection online --server " + _api->BaseUrl() + " --data-dir " +
                            (_dir / "data").string() + " " + args,
                        _dir);
  }
  Outcome Script(const std::string& text) {
    const std::string file = (_dir / "script.txt").string();
    std::ofstream(file) << text;
    return Run("--script " + file);
  }
  // The record the service holds for the GUID the game keeps in its store.
  nlohmann::json ServiceRecord() {
    engine::KeyValueStore::Close();
    engine::DataFolder::Set(_dir / "data");
    const std::string guid = engine::KeyValueStore::GetString("DataContainer.Player.Guid");
    httplib::Client client("127.0.0.1", _api->Port());
    auto reply = client.Get(("/api/player/byguid/" + guid).c_str());
    if (!reply || reply->status != 200) return nullptr;
    return nlohmann::json::parse(reply->body);
  }

  fs::path _dir;
  std::unique_ptr<server::SqliteDatabase> _store;
  std::unique_ptr<server::ApiServer> _api;
};

TEST_F(OnlineE2ETest, RegistersPlaysAndLoadsTheProfileThroughTheService) {
  const Outcome registered = Script(
      "wait 2.6\ntype \"Input Player Name\" Alice\npress \"Button Register\"\nframes 3\n"
      "expect \"Player Name\" Alice\nexpect \"Gold Amount\" 51\nquit\n");
  ASSERT_EQ(registered.status, 0) << registered.err;
  nlohmann::json record = ServiceRecord();
  ASSERT_TRUE(record.is_object()) << "the service holds no record for the registered player";
  EXPECT_EQ(record["Name"], "Alice");
  EXPECT_EQ(record["Level"], 0);
  EXPECT_EQ(record["OwnedWeapons"], nlohmann::json::array({"A001"}));

  const Outcome played = Run("--screen Game --autoplay --levels 3");
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find("autoplay: level 0 -> 3,"), std::string::npos) << played.out;
  record = ServiceRecord();
  EXPECT_EQ(record["Level"], 3);
  EXPECT_GE(record["Gold"].get<int>(), 51);

  // The profile lives on the service: the local store keeps only the registration marker.
  engine::KeyValueStore::Close();
  engine::DataFolder::Set(_dir / "data");
  EXPECT_FALSE(engine::KeyValueStore::HasKey("DataContainer.Player.Level"));
  EXPECT_FALSE(engine::KeyValueStore::HasKey("DataContainer.Player.Name"));
  engine::KeyValueStore::Close();

  const Outcome loaded = Script(
      "wait 2.6\nexpect \"Player Name\" Alice\nexpect \"Level Label\" \"Lv. 3\"\n"
      "expect \"Gold Amount\" " +
      std::to_string(record["Gold"].get<int>()) + "\nquit\n");
  EXPECT_EQ(loaded.status, 0) << loaded.err;
}

// A service slow to answer the boot's load (1.5 s, about 90 frames): a run that starts on the
// play screen waits for the player's record before it plays, so the level it saves is the
// player's next one, under the player's name, never the start-up profile's.
TEST(OnlineE2ESlowServiceTest, APlayScreenReachedBeforeTheLoadPlaysTheLoadedProfile) {
  const fs::path dir = MakeTempFolder("gapstrike-online-slow");
  const std::string guid = "0a1b2c3d-4e5f-4789-abcd-ef0123456789";
  const nlohmann::json record = {{"Gold", 900},
                                 {"Guid", guid},
                                 {"Level", 7},
                                 {"Name", "Zo\u00eb"},
                                 {"NextRewardTime", "2026-12-23T18:07:45"},
                                 {"OwnedWeapons", {"A001"}},
                                 {"SelectedWeapon", "A001"}};
  std::mutex mutex;
  std::vector<nlohmann::json> saves;
  httplib::Server service;
  service.set_tcp_nodelay(true);
  service.Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
    if (req.path.find("/player/byguid/") != std::string::npos) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // the slow service itself
      return res.set_content(record.dump(), "application/json");
    }
    res.status = 404;
  });
  service.Put(".*", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    saves.push_back(nlohmann::json::parse(req.body));
    res.set_content(req.body, "application/json");
  });
  const int port = service.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { service.listen_after_bind(); });
  testing_http::WaitUntilRunning(service);

  engine::DataFolder::Set(dir / "data");
  engine::KeyValueStore::SetString("DataContainer.Player.Guid", guid);
  engine::KeyValueStore::Close();
  const GapstrikeRun run =
      RunGapstrike("--headless --seed 3 --connection online --server http://127.0.0.1:" + std::to_string(port) +
                       "/api --data-dir " + (dir / "data").string() + " --screen Game --autoplay --levels 1",
                   dir);
  service.stop();
  serving.join();
  engine::ProcessState::ResetAll();
  fs::remove_all(dir);

  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("autoplay: level 7 -> 8,"), std::string::npos) << run.out;
  ASSERT_FALSE(saves.empty());
  for (const nlohmann::json& save : saves) {
    EXPECT_EQ(save["Name"], "Zo\u00eb") << save.dump();
    EXPECT_GE(save["Level"].get<int>(), 7) << save.dump();
    EXPECT_GE(save["Gold"].get<int>(), 900) << save.dump();
  }
}

// Short online runs, a few frames each, end while the boot's requests are on the wire, with the
// service up, refusing connections or silent: every one exits cleanly (no request thread is left
// running as the process ends).
TEST_F(OnlineE2ETest, TwoHundredShortRunsAllExitCleanly) {
  testing_http::SilentListener silent;
  const std::string services[] = {_api->BaseUrl(), testing_http::RefusedUrl() + "/api", silent.Url() + "/api"};
  engine::DataFolder::Set(_dir / "data");
  engine::KeyValueStore::SetString("DataContainer.Player.Guid", "0a1b2c3d-4e5f-4789-abcd-ef0123456789");
  engine::KeyValueStore::Close();
  int failures = 0;
  std::string firstFailure;
  for (int run = 0; run < 200; ++run) {
    const GapstrikeRun r =
        RunGapstrike("--headless --connection online --server " + services[run % 3] + " --data-dir " +
                         (_dir / "data").string() + " --frames " + std::to_string(1 + run % 5),
                     _dir);
    if (r.status == 0) continue;
    if (!failures++)
      firstFailure = "run " + std::to_string(run) + ": status " + std::to_string(r.status) + "\n" + r.err;
  }
  EXPECT_EQ(failures, 0) << firstFailure;
}

}  // namespace
