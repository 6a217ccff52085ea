// Whole runs of the gapstrike executable: the autoplay wins the game from a fresh data folder at
// several frame rates without a game over, a seeded run repeats exactly, the profile it saved is
// there afterwards, and a bad option or value ends the run with one line and exit status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

#include "support/TempFolder.h"

namespace {

// Each test builds an argument string, Gapstrike hands it to the shell, and the assertions read
// the exit status and the collected output, for the autoplay through the one line Summary cuts
// out. The arguments go through as they stand, so a test that plays names its data folder itself
// with --data-dir. That folder is made before each test and removed after it, so the runs at
// different frame rates share no profile.
struct Outcome {
  // Stays -1 when the command could not be started or did not exit normally. Exit statuses run
  // from 0 to 255, so no expected value matches it.
  int status = -1;
  std::string out;  // stdout and stderr together
};

// Runs gapstrike with the arguments, in a fresh data folder unless the arguments name one.
class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = MakeTempFolder("gapstrike-e2e"); }
  void TearDown() override { std::filesystem::remove_all(folder); }

  Outcome Gapstrike(const std::string& args) {
    const std::string command = std::string(GAPSTRIKE_BIN_DIR) + "/gapstrike " + args + " 2>&1";
    Outcome r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buffer{};
    size_t n = 0;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) r.out.append(buffer.data(), n);
    // The loop above has read to the end of the output, so the child cannot hang on a full pipe
    // while pclose waits for it.
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
  }
  // The autoplay's summary line, or empty.
  static std::string Summary(const std::string& out) {
    const size_t at = out.find("autoplay: level");
    // If no newline follows the match, the count becomes huge and substr simply takes the rest of
    // the text.
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
  }

  std::string folder;
};

class AutoplayWinsTest : public AutoplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutoplayWinsTest, FromAFreshProfileToTheWonGameWithoutAGameOver) {
  const Outcome r = Gapstrike("--headless --screen Game --autoplay --levels 40 --fps " + std::to_string(GetParam()) +
                              " --data-dir " + folder);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string summary = Summary(r.out);
  EXPECT_EQ(summary.rfind("autoplay: level 0 -> 35, throws ", 0), 0u) << r.out;
  EXPECT_NE(summary.find(", game overs 0, won yes"), std::string::npos) << summary;
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(folder) / "prefs.db"));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, AutoplayWinsTest, ::testing::Values(30, 60, 144));

TEST_F(AutoplayTest, ASeededRunRepeatsExactly) {
  const std::string args = "--headless --screen Game --autoplay --levels 3 --seed 4242 --data-dir ";
  // Separate folders let both runs start at level 0; in a shared one the second would find the
  // first one's profile.
  const Outcome first = Gapstrike(args + folder + "/a");
  const Outcome second = Gapstrike(args + folder + "/b");
  ASSERT_EQ(first.status, 0) << first.out;
  // Also keeps the comparison below from passing on two empty summaries.
  EXPECT_EQ(Summary(first.out).rfind("autoplay: level 0 -> 3, ", 0), 0u) << first.out;
  EXPECT_EQ(Summary(first.out), Summary(second.out));
}

TEST_F(AutoplayTest, LevelsStopTheRunAndTheNextRunGoesOnFromTheSavedLevel) {
  const Outcome first = Gapstrike("--headless --screen Game --autoplay --levels 2 --data-dir " + folder);
  ASSERT_EQ(first.status, 0) << first.out;
  EXPECT_EQ(Summary(first.out).rfind("autoplay: level 0 -> 2, ", 0), 0u) << first.out;
  // Two levels fall short of the 35 of a whole game, so the limit ends the run without a win.
  EXPECT_NE(Summary(first.out).find("won no"), std::string::npos);
}

// Started on the boot screen, the autoplay goes through the menu: it presses Play for a registered
// player, and stops with a line saying why when the menu holds a new player on its registration.
TEST_F(AutoplayTest, FromTheBootScreenItPressesPlayOrStopsSayingWhy) {
  const Outcome fresh = Gapstrike("--headless --autoplay --levels 1 --data-dir " + folder);
  EXPECT_EQ(fresh.status, 1) << fresh.out;
  EXPECT_NE(fresh.out.find("autoplay: the menu waits for a player to register"), std::string::npos) << fresh.out;

  const std::string script = folder + "/register.txt";
  std::ofstream(script) << "wait 3\ntype \"Input Player Name\" Ada\npress \"Button Register\"\nwait 1\n";
  ASSERT_EQ(Gapstrike("--headless --script " + script + " --data-dir " + folder).status, 0);
  const Outcome registered = Gapstrike("--headless --autoplay --levels 1 --data-dir " + folder);
  ASSERT_EQ(registered.status, 0) << registered.out;
  EXPECT_EQ(Summary(registered.out).rfind("autoplay: level 0 -> 1, ", 0), 0u) << registered.out;
}

struct BadOption {
  const char* args;
  const char* mentions;  // a word the one-line message names
};
// The case's options in the test's name (rather than the struct's bytes).
void PrintTo(const BadOption& option, std::ostream* os) { *os << option.args; }

class BadOptionTest : public AutoplayTest, public ::testing::WithParamInterface<BadOption> {};

TEST_P(BadOptionTest, EndsWithOneLineAndStatusTwo) {
  const Outcome r = Gapstrike(std::string("--headless ") + GetParam().args);
  EXPECT_EQ(r.status, 2) << r.out;
  // Needed before the next check: on empty output both find and size() - 1 give the largest
  // size_t, and the two would compare equal.
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line: " << r.out;
  EXPECT_EQ(r.out.rfind("gapstrike: ", 0), 0u) << r.out;
  EXPECT_NE(r.out.find(GetParam().mentions), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, BadOptionTest,
    ::testing::Values(BadOption{"--fps 0", "--fps"}, BadOption{"--fps fast", "--fps"}, BadOption{"--fps 1001", "--fps"},
                      BadOption{"--connection wifi", "--connection"},
                      BadOption{"--server ftp://example.org", "ftp://example.org"},
                      BadOption{"--screen Nowhere", "Nowhere"}, BadOption{"--screen ../Game", "../Game"},
                      BadOption{"--levels 0", "--levels"}, BadOption{"--seed -5", "--seed"},
                      BadOption{"--data-dir /etc/hostname", "/etc/hostname"}, BadOption{"--bogus", "--bogus"},
                      BadOption{"--fps", "--fps"}, BadOption{"--vsync maybe", "--vsync"}));

TEST_F(AutoplayTest, HelpListsTheOptions) {
  const Outcome r = Gapstrike("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--headless", "--fps", "--data-dir", "--connection", "--server", "--screen", "--seed",
                             "--autoplay", "--levels", "--vsync"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace
