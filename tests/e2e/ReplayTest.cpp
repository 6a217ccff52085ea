// Replays of whole runs: every play the autoplay makes is kept and plays again to the same state
// hash at any frame rate, headless and in a window; a tap moved by one tick gives another state;
// a bad replay file is refused with a line naming what is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/RunGapstrike.h"
#include "replay/Replay.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// The line a replay run ends with.
std::string expectedLine(const replays::Replay& r) {
  return "replay: " + r.outcome + ", ticks " + std::to_string(r.ticks) + ", state " + r.state + "\n";
}

std::vector<fs::path> replaysIn(const fs::path& data) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(data / "replays")) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

// One autoplayed run of three levels, recorded once for the whole suite.
class ReplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = MakeTempFolder("gapstrike-replay");
    const GapstrikeRun r = RunGapstrike(
        "--headless --screen Game --autoplay --levels 3 --seed 4242 --data-dir " + (_dir / "data").string(), _dir);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  static void TearDownTestSuite() { fs::remove_all(_dir); }

  // The first play's replay: its first level won.
  static fs::path firstReplay() { return replaysIn(_dir / "data").front(); }

  GapstrikeRun PlayReplay(const fs::path& file, const std::string& more = "") {
    return RunGapstrike("--replay " + file.string() + " " + more, _dir);
  }

  static inline fs::path _dir;
};

TEST_F(ReplayTest, EachOutcomeOfTheRunIsKeptAndReplaysExactly) {
  const std::vector<fs::path> files = replaysIn(_dir / "data");
  ASSERT_GE(files.size(), 3u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    const replays::Replay replay = replays::Replay::Load(file);
    EXPECT_EQ(replay.build, replays::BuildName());
    const GapstrikeRun r = PlayReplay(file, "--headless");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expectedLine(replay));
  }
}

// The game from its first level to its last, in runs of a dozen levels that carry the profile on
// (a run keeps only its latest replays): every level's play replays exactly.
TEST_F(ReplayTest, EveryLevelOfAWonGameReplaysExactly) {
  const fs::path data = _dir / "whole";
  int levelsWon = 0;
  bool gameWon = false;
  for (int run = 0; run < 4 && !gameWon; ++run) {
    fs::remove_all(data / "replays");
    const GapstrikeRun played =
        RunGapstrike("--headless --screen Game --autoplay --levels 12 --data-dir " + data.string(), _dir);
    ASSERT_EQ(played.status, 0) << played.err;
    for (const fs::path& file : replaysIn(data)) {
      SCOPED_TRACE(file.string());
      const replays::Replay replay = replays::Replay::Load(file);
      levelsWon += replay.outcome == "level won";
      gameWon = gameWon || replay.outcome == "game won";
      const GapstrikeRun r = PlayReplay(file, "--headless");
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, expectedLine(replay));
    }
  }
  EXPECT_TRUE(gameWon);  // on the last level, after a level won on each one before it, 0 to 34
  EXPECT_EQ(levelsWon, 35);
}

class ReplayFrameRateTest : public ReplayTest, public ::testing::WithParamInterface<int> {};

TEST_P(ReplayFrameRateTest, OneTapScheduleGivesOneOutcomeAndStateAtAnyFrameRate) {
  const replays::Replay replay = replays::Replay::Load(firstReplay());
  const std::string fps = "--fps " + std::to_string(GetParam());
  const GapstrikeRun headless = PlayReplay(firstReplay(), "--headless " + fps);
  EXPECT_EQ(headless.status, 0) << headless.err;
  EXPECT_EQ(headless.out, expectedLine(replay));
  if (!haveXvfb()) GTEST_SKIP() << "no xvfb-run";
  // A window plays it at its normal speed, paced to the frame rate.
  const GapstrikeRun windowed = RunGapstrike("--vsync off " + fps + " --replay " + firstReplay().string(), _dir,
                                             "xvfb-run -a -s '-screen 0 1280x1024x24'");
  EXPECT_EQ(windowed.status, 0) << windowed.err;
  EXPECT_EQ(windowed.out, expectedLine(replay));
}
INSTANTIATE_TEST_SUITE_P(FramesPerSecond, ReplayFrameRateTest, ::testing::Values(20, 30, 60, 144, 240));

TEST_F(ReplayTest, TheWinningTapMovedByOneTickGivesAnotherState) {
  replays::Replay replay = replays::Replay::Load(firstReplay());
  auto tap = std::find_if(replay.inputs.rbegin(), replay.inputs.rend(), [](const auto& in) { return in.down; });
  ASSERT_NE(tap, replay.inputs.rend());
  ++tap->tick;
  const fs::path moved = _dir / "moved.json";
  replay.Save(moved);
  const GapstrikeRun r = PlayReplay(moved, "--headless");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("replay: ", 0), 0u) << r.out;
  EXPECT_EQ(r.out.find(replay.state), std::string::npos) << r.out;
}

TEST_F(ReplayTest, ABadReplayFileIsRefusedNamingWhatIsWrong) {
  const replays::Replay good = replays::Replay::Load(firstReplay());
  std::string text = good.ToJson();
  auto with = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    const size_t at = t.find(from);
    return at == std::string::npos ? std::string("(no " + from + ")") : t.replace(at, from.size(), to);
  };
  struct Case {
    std::string text, says;
  };
  const Case cases[] = {
      {"{ \"format\": 1, ", "is not JSON"},
      {"[1, 2]", "is not a JSON object"},
      {with("\"format\": 1", "\"format\": 9"), "has format 9; this build reads format 1"},
      {with("\"tickRate\": 240", "\"tickRate\": 60"), "was made at 60 ticks a second"},
      {with("\"seed\"", "\"sead\""), "has no \"seed\""},
      {with("\"weapon\": \"", "\"weapon\": 7, \"x\": \""), "\"weapon\" has the wrong type"},
      {with("\"ticks\": " + std::to_string(good.ticks), "\"ticks\": 3"), "after its outcome"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const fs::path file = _dir / "bad.json";
    std::ofstream(file) << c.text;
    const GapstrikeRun r = PlayReplay(file, "--headless");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--replay: replay " + file.string() + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  const GapstrikeRun missing = PlayReplay(_dir / "none.json", "--headless");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("none.json: cannot be read"), std::string::npos) << missing.err;
}

}  // namespace

// A daily attempt is one replay from its first level to its end; played again it comes to the
// same cleared levels, ticks and state, and a claim it does not come to is told apart.
class DailyReplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = MakeTempFolder("gapstrike-daily-replay");
    const GapstrikeRun r =
        RunGapstrike("--headless --daily --date 2027-01-02 --autoplay --data-dir " + (_dir / "data").string(), _dir);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  static void TearDownTestSuite() { fs::remove_all(_dir); }
  static replays::Replay attempt() { return replays::Replay::Load(replaysIn(_dir / "data").back()); }
  GapstrikeRun play(const replays::Replay& replay) {
    const fs::path file = _dir / "attempt.json";
    replay.Save(file);
    return RunGapstrike("--headless --replay " + file.string(), _dir);
  }
  static inline fs::path _dir;
};

TEST_F(DailyReplayTest, TheAttemptIsKeptOnceAndReplaysExactly) {
  ASSERT_EQ(replaysIn(_dir / "data").size(), 1u);  // no replay for each level cleared on the way
  const replays::Replay replay = attempt();
  EXPECT_EQ(replay.daily, "2027-01-02");
  EXPECT_EQ(replay.outcome, "game won");
  EXPECT_EQ(replay.cleared, 10);
  const GapstrikeRun r = play(replay);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "replay: game won, cleared 10, ticks " + std::to_string(replay.ticks) + ", state " + replay.state + "\n");
}

TEST_F(DailyReplayTest, AClaimTheRunDoesNotComeToIsToldApart) {
  struct Case {
    const char* what;
    void (*edit)(replays::Replay&);
    const char* line;  // the start of what the run says
  };
  const Case cases[] = {
      {"more levels claimed", [](replays::Replay& r) { ++r.cleared; }, "replay: game won, cleared 10,"},
      // The end claimed just after the last tap: the run has not ended there.
      {"fewer ticks claimed", [](replays::Replay& r) { r.ticks = r.inputs.back().tick + 1; }, "replay: no outcome"},
      {"another seed", [](replays::Replay& r) { ++r.seed; }, "replay: not played (its seed or weapon"},
      {"another day", [](replays::Replay& r) { r.daily = "2027-01-03"; }, "replay: not played (its seed or weapon"},
      {"no day", [](replays::Replay& r) { r.daily = "2027-02-30"; }, "replay: not played (\"2027-02-30\" is no day)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    replays::Replay replay = attempt();
    c.edit(replay);
    const GapstrikeRun r = play(replay);
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out.rfind(c.line, 0), 0u) << r.out;
  }
}
