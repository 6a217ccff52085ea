// One game process per data folder: while one runs, a second start on its folder says so in one
// line and ends with status 1; once the first has ended (even killed), the folder is free again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "RunGapstrike.h"
#include "support/TempFolder.h"

namespace {

// Whether some process holds a flock on `file` (the kernel's list of locks names its inode).
bool locked(const std::filesystem::path& file) {
  struct stat st {};
  if (stat(file.c_str(), &st) != 0) return false;
  const std::string inode = ":" + std::to_string(st.st_ino) + " ";
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);)
    if (line.find("FLOCK") != std::string::npos && line.find(inode) != std::string::npos) return true;
  return false;
}

TEST(OneProcessPerFolderTest, ASecondStartOnTheSameFolderIsRefused) {
  const auto dir = MakeTempFolder("gapstrike-lock");
  const auto data = dir / "data";
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    const std::string dataArg = data.string();
    execl(GAPSTRIKE_BIN_DIR "/gapstrike", "gapstrike", "--headless", "--frames", "100000000", "--data-dir",
          dataArg.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!locked(data / "gapstrike.lock") && std::chrono::steady_clock::now() < deadline) usleep(10'000);
  ASSERT_TRUE(locked(data / "gapstrike.lock")) << "the first game never took its data folder";

  const GapstrikeRun second = RunGapstrike("--headless --frames 1 --data-dir " + data.string(), dir);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "gapstrike: another Gapstrike is already running on the data folder " + data.string() +
                            " (--data-dir chooses another)\n");

  kill(first, SIGKILL);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_EQ(RunGapstrike("--headless --frames 1 --data-dir " + data.string(), dir).status, 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
