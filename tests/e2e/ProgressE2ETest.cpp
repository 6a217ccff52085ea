// Progress that survives faults, with the gapstrike executable: a debug run leaves the player's
// offline store byte for byte, online progress made while the service refuses saves reaches it at
// the next start, and a read-only data folder is read and played with one line saying why
// nothing is saved.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "RunGapstrike.h"
#include "core/ProcessState.h"
#include "data/Player.h"
#include "data/PlayerStore.h"
#include "server/ApiServer.h"
#include "server/SqliteDatabase.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

class ProgressE2ETest : public ::testing::Test {
 protected:
  void SetUp() override { _dir = MakeTempFolder("gapstrike-progress-e2e"); }
  void TearDown() override {
    engine::KeyValueStore::Close();
    engine::ProcessState::ResetAll();
    fs::remove_all(_dir);
  }
  using Outcome = GapstrikeRun;
  // Runs the executable headless on the test's data folder.
  Outcome Run(const std::string& args) {
    return RunGapstrike("--headless --seed 3 --data-dir " + data().string() + " " + args, _dir);
  }
  fs::path data() const { return _dir / "data"; }
  // An offline profile at level 7 with 1500 gold, written by this process.
  void keepOfflineProfile() {
    engine::DataFolder::Set(data());
    DataContainer::Player::Guid(Guid::Parse("0a1b2c3d-4e5f-4789-abcd-ef0123456789"));
    DataContainer::Player::Name("Zoë");
    DataContainer::Player::Level(7);
    DataContainer::Player::Gold(1500);
    DataContainer::PlayerStore::Write();
    engine::KeyValueStore::Close();
    engine::ProcessState::ResetAll();
  }
  fs::path _dir;
};

TEST_F(ProgressE2ETest, ADebugRunLeavesTheOfflineStoreByteForByte) {
  keepOfflineProfile();
  const std::string before = ReadWholeFile(data() / "prefs.db");
  const Outcome debug = Run("--connection debug --screen Game --autoplay --levels 1");
  ASSERT_EQ(debug.status, 0) << debug.err;
  // The debug store starts empty (no identifier, so nothing is loaded): play begins at level 0.
  EXPECT_NE(debug.out.find("autoplay: level 0 -> 1,"), std::string::npos) << debug.out;
  EXPECT_EQ(ReadWholeFile(data() / "prefs.db"), before);
  EXPECT_FALSE(fs::exists(data() / "prefs.db-wal") && fs::file_size(data() / "prefs.db-wal") > 0);
  EXPECT_TRUE(fs::exists(data() / "prefs-debug.db"));
}

// The service refuses every save once the player has passed level 1 (it is down for saves) and
// takes them again after the run: the next start sends what was kept before it loads.
TEST_F(ProgressE2ETest, ProgressMadeWhileTheServiceRefusesSavesReachesItAtTheNextStart) {
  server::SqliteDatabase store((_dir / "server.db").string());
  server::ApiServer api(store, [](std::string_view) {});
  api.Start("127.0.0.1", 0);
  std::atomic<bool> down{false};
  httplib::Server front;  // the address the game talks to: the service, or a refusal while it is down
  front.set_tcp_nodelay(true);
  auto pass = [&](const httplib::Request& req, httplib::Response& res) {
    const bool save = req.method != "GET";
    if (down && save && nlohmann::json::parse(req.body, nullptr, false).value("Level", 0) >= 2) {
      res.status = 503;
      return res.set_content("service stopped", "text/plain");
    }
    httplib::Client client("127.0.0.1", api.Port());
    auto reply = req.method == "GET"    ? client.Get(req.target.c_str())
                 : req.method == "POST" ? client.Post(req.target.c_str(), req.body, "application/json")
                                        : client.Put(req.target.c_str(), req.body, "application/json");
    if (!reply) return void(res.status = 502);
    res.status = reply->status;
    res.set_content(reply->body, "application/json");
  };
  front.Get(".*", pass);
  front.Post(".*", pass);
  front.Put(".*", pass);
  const int port = front.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { front.listen_after_bind(); });
  while (!front.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const std::string online = "--connection online --server http://127.0.0.1:" + std::to_string(port) + "/api ";

  std::ofstream(_dir / "register.txt")
      << "wait 2.6\ntype \"Input Player Name\" Alice\npress \"Button Register\"\nframes 3\nquit\n";
  ASSERT_EQ(Run(online + "--script " + (_dir / "register.txt").string()).status, 0);
  down = true;
  const Outcome played = Run(online + "--screen Game --autoplay --levels 3");
  ASSERT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find("autoplay: level 0 -> 3,"), std::string::npos) << played.out;
  engine::DataFolder::Set(data());
  const std::string guid = engine::KeyValueStore::GetString("DataContainer.Player.Guid");
  engine::KeyValueStore::Close();
  httplib::Client check("127.0.0.1", api.Port());
  auto level = [&] { return nlohmann::json::parse(check.Get(("/api/player/byguid/" + guid).c_str())->body)["Level"]; };
  EXPECT_EQ(level(), 1);  // what the service kept while it was down

  down = false;
  ASSERT_EQ(Run(online + "--frames 200").status, 0);
  EXPECT_EQ(level(), 3);
  front.stop();
  thread.join();
  api.Stop();
}

// A read-only data folder (a read-only mount: the tests run as root, whom permissions do not stop).
TEST_F(ProgressE2ETest, AReadOnlyDataFolderIsReadAndPlayedWithOneLine) {
  if (std::system("unshare -m true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no mount namespace for a read-only folder";
  keepOfflineProfile();
  const std::string before = ReadWholeFile(data() / "prefs.db");
  std::ofstream(_dir / "menu.txt") << "wait 2.6\nexpect \"Level Label\" \"Lv. 7\"\nexpect \"Gold Amount\" 1500\n"
                                      "press \"Nav Shop\"\nframes 3\nquit\n";
  const std::string cmd = GAPSTRIKE_BIN_DIR "/gapstrike --headless --seed 3 --data-dir " + data().string() +
                          " --script " + (_dir / "menu.txt").string();
  const std::string full = "unshare -m sh -c 'mount --bind -o ro " + data().string() + " " + data().string() + " && " +
                           cmd + "' >" + (_dir / "out.txt").string() + " 2>" + (_dir / "err.txt").string();
  const int rc = std::system(full.c_str());
  const std::string err = ReadWholeFile(_dir / "err.txt");
  EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << err;
  size_t lines = 0;
  for (size_t at = err.find("read-only"); at != std::string::npos; at = err.find("read-only", at + 1)) ++lines;
  EXPECT_EQ(lines, 1u) << err;
  EXPECT_EQ(ReadWholeFile(data() / "prefs.db"), before);
}

}  // namespace
