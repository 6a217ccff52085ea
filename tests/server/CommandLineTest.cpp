// The gapstrike-server executable: its command line, its exit statuses, and a run that serves a
// database it creates until it is told to stop.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FreePort.h"
#include "support/TempFolder.h"

// Runs the built server executable as a child process and judges it from outside, by its exit
// status, its output and the database it leaves behind. ServerProcess starts the program in its
// constructor, and its destructor kills and reaps a child that is still there before removing the
// folder. The tests call Wait before they check Output, so the text is complete by then. The
// serving test also ends the child with SIGTERM before it opens the database file.
extern char** environ;

namespace servertest {
namespace {

namespace fs = std::filesystem;

// The executable started in a temp folder with its stdout and stderr in one file.
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args) {
    folder_ = MakeTempFolder("gapstrike-server-cli");
    std::string program = GAPSTRIKE_BIN_DIR "/gapstrike-server";
    args.insert(args.begin(), program);
    // The pointers refer to the strings in args, so args must not change from here until the
    // spawn. The closing null marks the end of the array.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    std::string out = (folder_ / "output").string();
    // File actions run in the order they are added: descriptor 2 can become a copy of 1 only once
    // 1 is the output file.
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // With the temp folder as working directory, a relative name such as players.db is created
    // there and removed with it.
    posix_spawn_file_actions_addchdir_np(&files, folder_.c_str());
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
  }
  ~ServerProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(folder_);
  }

  const fs::path& Folder() const { return folder_; }
  // Call this only before Wait has reaped the child: pid_ is -1 afterwards, and kill with -1
  // addresses every process the user may signal.
  void Signal(int signal) { kill(pid_, signal); }
  // The exit status, or -1 when it did not exit normally within ten seconds.
  int Wait() {
    for (int i = 0; i < 1000; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  std::string Output() const {
    std::ifstream in(folder_ / "output");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
};

TEST(ServerCommandLine, RefusedCommandLinesEndWithOneLineAndStatus2) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--listen"},
      {"--listen", "127.0.0.1"},
      {"--listen", "127.0.0.1:"},
      {"--listen", ":10000"},
      {"--listen", "127.0.0.1:70000"},
      {"--listen", "127.0.0.1:0"},
      {"--listen", "127.0.0.1:port"},
      {"--db", "a.db", "--postgres", "host=127.0.0.1"},
      {"extra"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ServerProcess server(args);
    EXPECT_EQ(server.Wait(), 2);
    std::string output = server.Output();
    EXPECT_EQ(output.rfind("gapstrike-server: ", 0), 0u) << output;
    // The first line break must be the last character, which means exactly one line. With no
    // output both sides would be npos, and then the prefix check above is the one that fails.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
  }
}

TEST(ServerCommandLine, StoreOrAddressThatCannotBeUsedEndsWithStatus1) {
  // These command lines are well formed, so the failure comes later, when the database folder does
  // not exist, the address cannot be bound or PostgreSQL cannot be reached.
  const std::vector<std::vector<std::string>> cases = {
      {"--listen", "127.0.0.1:" + std::to_string(FreeLoopbackPort()), "--db", "/nonexistent/folder/x.db"},
      {"--listen", "192.0.2.1:" + std::to_string(FreeLoopbackPort()), "--db", "x.db"},
      {"--listen", "127.0.0.1:" + std::to_string(FreeLoopbackPort()), "--postgres", "host=127.0.0.1 port=1"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    ServerProcess server(args);
    EXPECT_EQ(server.Wait(), 1);
    std::string output = server.Output();
    EXPECT_NE(output.find("gapstrike-server: "), std::string::npos) << output;
  }
}

TEST(ServerCommandLine, ServesADatabaseItCreatesInWalModeUntilSigterm) {
  int port = FreeLoopbackPort();
  ServerProcess server({"--listen", "127.0.0.1:" + std::to_string(port), "--db", "players.db"});
  httplib::Client client("127.0.0.1", port);
  int status = 0;
  // Requests fail until the child listens, so this tries up to 500 times with pauses of 10 ms,
  // about five seconds. Any reply ends the loop, even one with an error status.
  for (int i = 0; i < 500 && status == 0; ++i) {
    if (auto res = client.Get("/api/parameter"))
      status = res->status;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(status, 200) << server.Output();

  server.Signal(SIGTERM);
  // Status 0 shows that the server handled the signal and exited by itself; if the signal had
  // killed it, Wait would return -1.
  EXPECT_EQ(server.Wait(), 0) << server.Output();
  EXPECT_NE(server.Output().find("GET /api/parameter 200"), std::string::npos) << server.Output();

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2((server.Folder() / "players.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  // WAL mode is recorded in the database file, so a new read-only connection still sees it after
  // the server has gone.
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  sqlite3_finalize(mode);
  sqlite3_close(db);
}

}  // namespace
}  // namespace servertest
