// The gapstrike-server executable: its command line, its exit statuses, and a run that serves a
// database it creates until it is told to stop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "ServerProcess.h"
#include "support/FreePort.h"

namespace servertest {
namespace {

// Runs the server executable with chosen arguments and judges it from outside, by its exit status,
// its output and the database file it leaves. Status 2 means a refused command line, 1 a store or
// address that cannot be used, and 0 a stop by SIGTERM. Each test calls Wait() before its final
// look at the output or the file, so that both are complete.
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
    // The first newline must be the last character, so the output is one line. Empty output would
    // pass here, as npos equals 0 - 1 in size_t, but the prefix check above catches it.
    EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
  }
}

TEST(ServerCommandLine, StoreOrAddressThatCannotBeUsedEndsWithStatus1) {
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
  EXPECT_TRUE(server.WaitUntilServing(port)) << server.Output();

  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0) << server.Output();
  EXPECT_NE(server.Output().find("GET /api/parameter 200"), std::string::npos) << server.Output();

  sqlite3* db = nullptr;
  // WAL mode is recorded in the database file, so a new connection still sees it after the server
  // has ended. Read-only opening creates no file, so a missing database fails here.
  ASSERT_EQ(sqlite3_open_v2((server.Folder() / "players.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
            SQLITE_OK);
  sqlite3_stmt* mode = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
  ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
  // The text compared above belongs to the statement and is gone once this has run.
  sqlite3_finalize(mode);
  sqlite3_close(db);
}

}  // namespace
}  // namespace servertest
