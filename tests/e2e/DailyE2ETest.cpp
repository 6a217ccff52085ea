// The daily challenge end to end: the gapstrike executable against a real gapstrike-server (with
// its verifier) on a loopback port. An autoplayed attempt is counted and its rank printed; one
// made while the service cannot be reached waits in the store and is counted at the next start;
// the board's answers never carry a player's identifier; the Daily panel shows the board around
// a player below the top, names as typed, and a run of the board is watched on the play screen.
// The pictures are kept in the build folder (screenshots/daily_*.png).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "RunGapstrike.h"
#include "core/ProcessState.h"
#include "data/DailyBoard.h"
#include "data/DailySubmissions.h"
#include "record/DayText.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/FreePort.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// A gapstrike-server of the test's own, on a free loopback port, its log in `dir`.
class BoardService {
 public:
  explicit BoardService(const fs::path& dir) : _port(FreeLoopbackPort()) {
    const std::string listen = "127.0.0.1:" + std::to_string(_port), db = (dir / "server.db").string(),
                      log = (dir / "server.log").string();
    _pid = fork();
    if (_pid == 0) {
      const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      execl(GAPSTRIKE_BIN_DIR "/gapstrike-server", "gapstrike-server", "--listen", listen.c_str(), "--db", db.c_str(),
            "--verify-workers", "2", static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~BoardService() {
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }
  // True once it answers (within 60 s), false at once if it ends first.
  bool Serving() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      if (waitpid(_pid, nullptr, WNOHANG) == _pid) return false;
      if (auto r = Client().Get("/api/parameter"); r && r->status == 200) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  httplib::Client Client() const { return httplib::Client("127.0.0.1", _port); }
  std::string Api() const { return "http://127.0.0.1:" + std::to_string(_port) + "/api"; }

 private:
  int _port;
  pid_t _pid = -1;
};

const std::string kToday = record::DayText::Format(record::DayText::Today());

class DailyE2ETest : public ::testing::Test {
 protected:
  void SetUp() override {
    _dir = MakeTempFolder("gapstrike-daily-e2e");
    _service = std::make_unique<BoardService>(_dir);
    ASSERT_TRUE(_service->Serving()) << ReadWholeFile(_dir / "server.log");
  }
  void TearDown() override {
    _service.reset();
    engine::KeyValueStore::Close();
    engine::ProcessState::ResetAll();
    fs::remove_all(_dir);
  }

  // A player on the service, and a device (the folder "player-<n>") that keeps its identifier.
  std::string Register(const std::string& name, int n) {
    char guid[40];
    snprintf(guid, sizeof guid, "%08x-4e5f-4789-abcd-ef0123456789", 0x5ada0000 + n);
    const Json record = {{"Gold", 120},
                         {"Guid", guid},
                         {"Level", 4},
                         {"Name", name},
                         {"NextRewardTime", "2026-12-24T03:00:00"},
                         {"OwnedWeapons", {"A001"}},
                         {"SelectedWeapon", "A001"}};
    auto reply = _service->Client().Post("/api/player", record.dump(), "application/json");
    EXPECT_TRUE(reply && reply->status == 201) << name;
    engine::KeyValueStore::Close();
    engine::DataFolder::Set(_dir / Device(n));
    engine::KeyValueStore::SetString("DataContainer.Player.Guid", guid);
    engine::KeyValueStore::Close();
    return guid;
  }
  static std::string Device(int n) { return "player-" + std::to_string(n); }
  GapstrikeRun Game(const std::string& player, const std::string& args, const std::string& server = "") {
    return RunGapstrike("--headless --seed 4 --connection online --server " +
                            (server.empty() ? _service->Api() : server) + " --data-dir " + (_dir / player).string() +
                            " " + args,
                        _dir);
  }
  GapstrikeRun Script(const std::string& player, const std::string& text, const std::string& shot = "") {
    const fs::path file = _dir / "script.txt";
    std::ofstream(file) << text;
    return Game(player, "--script " + file.string() + (shot.empty() ? "" : " --screenshot " + shot));
  }
  // An attempt played offline in a folder of its own: its replay (the autoplay, or taps every
  // 0.15 s from `first` on, one of which meets a fragment).
  std::string Attempt(const std::string& name, double first = 0) {
    const fs::path folder = _dir / ("attempt-" + name);
    fs::create_directories(folder);
    std::string how = "--autoplay";
    if (first > 0) {
      std::ofstream script(folder / "taps.txt");
      script << "wait " << first << "\n";
      for (int i = 0; i < 40; ++i) script << "tap\nwait 0.15\n";
      script << "quit\n";
      how = "--script " + (folder / "taps.txt").string();
    }
    RunGapstrike("--headless --daily " + how + " --data-dir " + folder.string(), folder);
    for (const auto& e : fs::directory_iterator(folder / "replays")) return ReadWholeFile(e.path());
    return "";
  }
  Json Submit(const std::string& guid, const std::string& replay) {
    const Json body = {{"Guid", guid}, {"Replay", Json::parse(replay)}};
    auto reply = _service->Client().Post(("/api/daily/" + kToday + "/runs").c_str(), body.dump(), "application/json");
    return reply && reply->status == 200 ? Json::parse(reply->body) : Json();
  }
  std::string Board(const std::string& query = "") {
    auto reply = _service->Client().Get(("/api/daily/" + kToday + "/board" + query).c_str());
    return reply && reply->status == 200 ? reply->body : "";
  }
  static fs::path Shot(const std::string& name) {
    const fs::path shots = fs::path(GAPSTRIKE_BIN_DIR) / "screenshots";
    fs::create_directories(shots);
    return shots / ("daily_" + name + ".png");
  }

  fs::path _dir;
  std::unique_ptr<BoardService> _service;
};

TEST_F(DailyE2ETest, AnAutoplayedAttemptIsCountedAndItsRankPrinted) {
  const std::string ada = Register("Ada", 1), bob = Register("Bob", 2);
  const GapstrikeRun first = Game(Device(1), "--daily --autoplay");
  EXPECT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_NE(first.out.find("daily: " + kToday + " cleared 10, ticks "), std::string::npos) << first.out;
  EXPECT_NE(first.out.find(", rank 1 of 1\n"), std::string::npos) << first.out;
  const GapstrikeRun second = Game(Device(2), "--daily --autoplay");
  EXPECT_EQ(second.status, 0) << second.out << second.err;
  // Bob's rank is the board's (the same score would share Ada's).
  const Json bobs = Json::parse(Board("?around=" + bob))["Player"];
  ASSERT_TRUE(bobs.is_object()) << Board();
  EXPECT_NE(second.out.find(", rank " + std::to_string(bobs["Rank"].get<int>()) + " of 2\n"), std::string::npos)
      << second.out << Board();

  // The board, around a player and a run name no identifier.
  const Json board = Json::parse(Board());
  ASSERT_EQ(board["Entries"].size(), 2u);
  const std::string run = board["Entries"][0]["Run"];
  auto stored = _service->Client().Get(("/api/daily/" + kToday + "/runs/" + run).c_str());
  ASSERT_TRUE(stored && stored->status == 200);
  for (const std::string& answer : {Board(), Board("?around=" + ada), stored->body})
    for (const std::string& guid : {ada, bob}) EXPECT_EQ(answer.find(guid), std::string::npos) << answer;
}

TEST_F(DailyE2ETest, AnAttemptMadeWhileTheServiceCannotBeReachedIsCountedAtTheNextStart) {
  Register("Ada", 1);
  // The profile loaded once: a copy is kept here.
  ASSERT_EQ(Script(Device(1), "wait 3\nawait \"Player Name\" Ada\n").status, 0);
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/api";
  const GapstrikeRun away = Game(Device(1), "--daily --autoplay", nowhere);
  EXPECT_EQ(away.status, 1);
  EXPECT_NE(away.out.find("cleared 10, ticks "), std::string::npos) << away.out;
  EXPECT_NE(away.out.find(", not sent: the service cannot be reached\n"), std::string::npos) << away.out;
  engine::DataFolder::Set(_dir / Device(1));
  EXPECT_TRUE(engine::KeyValueStore::HasKey(Service::DailySubmissions::PendingKey));
  engine::KeyValueStore::Close();
  EXPECT_EQ(Board(), R"({"Day":")" + kToday + R"(","Entries":[],"Total":0})");

  // The next start sends it first; this run's own attempt, at yesterday's challenge, after it.
  const std::string yesterday = record::DayText::Format(record::DayText::Today() - 1);
  const GapstrikeRun back = Game(Device(1), "--daily --date " + yesterday + " --autoplay");
  EXPECT_EQ(back.status, 0) << back.out << back.err;
  const Json board = Json::parse(Board());
  ASSERT_EQ(board["Entries"].size(), 1u) << board;
  EXPECT_EQ(board["Entries"][0]["Name"], "Ada");
  EXPECT_EQ(board["Entries"][0]["Cleared"], 10);
  engine::DataFolder::Set(_dir / Device(1));
  EXPECT_FALSE(engine::KeyValueStore::HasKey(Service::DailySubmissions::PendingKey));
}

// Nine players clear the day, the player below them meets a fragment on the second level, and
// three after: the panel shows the first of the top, a gap and the player between neighbours,
// a name with markup as it was typed. A top run is then watched and the menu comes back.
TEST_F(DailyE2ETest, TheDailyPanelShowsTheBoardAroundThePlayerAndPlaysATopRun) {
  const std::string won = Attempt("won");
  std::vector<std::string> lost = {Attempt("a", 0.3), Attempt("b", 0.9), Attempt("c", 1.5)};
  ASSERT_FALSE(won.empty() || lost[0].empty() || lost[1].empty() || lost[2].empty());
  // The best of the game overs is the player's; the others rank after it.
  auto score = [](const std::string& replay) {
    const Json r = Json::parse(replay);
    return std::pair(-r["cleared"].get<int>(), r["ticks"].get<uint64_t>());
  };
  std::sort(lost.begin(), lost.end(), [&](const auto& a, const auto& b) { return score(a) < score(b); });
  const char* winners[] = {"Lena", "Omar", "Priya", "Jonas", "Mei", "Tariq", "Sofia", "Kenji", "Ines"};
  int n = 10;
  for (const char* name : winners) ASSERT_TRUE(Submit(Register(name, n++), won).is_object()) << name;
  const std::string nora = Register("Nora", 1);
  ASSERT_TRUE(Submit(nora, lost[0]).is_object());
  ASSERT_TRUE(Submit(Register("<b>Bold</b>", 2), lost[1]).is_object());
  ASSERT_TRUE(Submit(Register("Zed", 3), lost[2]).is_object());
  const Json mine = Json::parse(Board("?around=" + nora))["Player"];
  ASSERT_EQ(mine["Rank"], 10);
  const std::string time = Service::PlayTime(mine["Ticks"].get<uint64_t>());

  const std::string open = "wait 3\npress \"Button Daily\"\nawait \"Row 5 Name\" \"<b>Bold</b>\"\nframes 2\n";
  const GapstrikeRun panel =
      Script(Device(1),
             open +
                 "expect \"Row 1 Name\" Lena\nexpect \"Row 2 Name\" …\nexpect \"Row 3 Name\" Ines\n"
                 "expect \"Row 4 Rank\" 10\nexpect \"Row 4 Name\" Nora\n"
                 "expect \"Row 4 Time\" " +
                 time +
                 "\nexpect \"Row 5 Rank\" 11\n"
                 "expect \"Daily Best\" \"Your best: rank 10 of 12 · " +
                 std::to_string(mine["Cleared"].get<int>()) + " cleared, " + time + "\"\n",
             Shot("around").string());
  EXPECT_EQ(panel.status, 0) << panel.err;

  // Watched: the run plays on the play screen under its player's name, then the menu is back
  // with the player's own profile.
  const GapstrikeRun watched =
      Script(Device(1),
             open +
                 "press \"Row 1\"\nawait Caption \"Watching Lena\"\nwait 20\n"
                 "screenshot " +
                 Shot("watch").string() +
                 "\nawait Title \"VICTORY!\"\nwait 3\nexpect \"Player Name\" Nora\nexpect \"Gold Amount\" 120\n",
             Shot("after_watch").string());
  EXPECT_EQ(watched.status, 0) << watched.err;
  EXPECT_NE(watched.err.find("watch: game won, cleared 10"), std::string::npos) << watched.err;

  // An attempt from the panel, by a player new to the day: one life, and the game-over panel says
  // the rank it earned.
  Register("Ann", 4);
  std::string taps = "wait 3\npress \"Button Daily\"\nframes 2\npress \"Button Daily Play\"\nwait 0.6\n";
  for (int i = 0; i < 40; ++i) taps += "tap\nwait 0.15\n";
  const GapstrikeRun attempt =
      Script(Device(4), taps + "await Title \"GAME OVER\"\nawait \"Daily Result\" \"Rank *\"\nwait 0.5\n",
             Shot("game_over").string());
  EXPECT_EQ(attempt.status, 0) << attempt.err;
  EXPECT_NE(attempt.err.find("is counted: rank "), std::string::npos) << attempt.err;
  EXPECT_NE(attempt.err.find(" of 13"), std::string::npos) << attempt.err;
}

}  // namespace
