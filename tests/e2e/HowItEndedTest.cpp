// "How it ended" on the game-over panel, with the gapstrike executable: the play's last seconds
// are shown again slowed with the fragment that stopped the throw outlined, the panel comes back
// with its buttons working, nothing is saved or recorded meanwhile, and a play that goes on
// afterwards is still recorded as the same play.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunGapstrike.h"
#include "replay/Replay.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Seed 1: the first level won, then the third throw on the next one meets a fragment, all in
// one play (so that simulating it again would level up and save, were saves not held). The
// level-up panel is tapped where its button is, as a player does, so that the replay holds it.
std::string toGameOver() {
  std::string script =
      "wait 1.2\ntap 0.5 0.9\nwait 5\ntap 0.5 0.9\nwait 1.9\nexpect Title \"LEVEL UP!\"\n"
      "tap 0.5 0.557\nwait 1\n";
  for (int i = 0; i < 10; ++i) script += "tap 0.5 0.9\nwait 0.7\n";
  return script + "wait 1\nexpect Title \"GAME OVER\"\n";
}

std::vector<fs::path> replaysIn(const fs::path& data) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(data / "replays")) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

class HowItEndedTest : public ::testing::Test {
 protected:
  // A player registered through the menu, copied into each test's data folder.
  static void SetUpTestSuite() {
    _dir = MakeTempFolder("gapstrike-how-it-ended");
    std::ofstream(_dir / "register.txt")
        << "wait 3\ntype \"Input Player Name\" Ada\npress \"Button Register\"\nwait 1.5\n";
    const GapstrikeRun r = RunGapstrike(
        "--headless --seed 4 --data-dir " + (_dir / "ada").string() + " --script " + (_dir / "register.txt").string(),
        _dir);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  static void TearDownTestSuite() { fs::remove_all(_dir); }

  // Plays `script` on the Game screen of a fresh copy of the player, in the data folder `name`.
  static GapstrikeRun Play(const std::string& name, const std::string& script) {
    const fs::path data = _dir / name;
    fs::remove_all(data);
    fs::copy(_dir / "ada", data, fs::copy_options::recursive);
    std::ofstream(_dir / (name + ".txt")) << script;
    return RunGapstrike("--headless --seed 1 --screen Game --data-dir " + data.string() + " --script " +
                            (_dir / (name + ".txt")).string(),
                        _dir);
  }

  static inline fs::path _dir;
};

TEST_F(HowItEndedTest, ShowsTheEndSlowedWithTheHitFragmentOutlinedAndLeavesTheProfileAsItWas) {
  // The same game over with and without the review, ended at the same moment after it.
  const GapstrikeRun plain = Play("plain", toGameOver() + "wait 10\n");
  ASSERT_EQ(plain.status, 0) << plain.err;
  const fs::path during = _dir / "during.png", panel = _dir / "panel.png";
  const GapstrikeRun reviewed =
      Play("reviewed", toGameOver() + "screenshot " + panel.string() +
                           "\npress \"How It Ended Button\"\n"
                           // The play's last three seconds, three times as long: still on the way.
                           "wait 2.5\nscreenshot " +
                           during.string() + "\nwait 7.5\nexpect Title \"GAME OVER\"\n");
  ASSERT_EQ(reviewed.status, 0) << reviewed.err;

  // The outlined fragment is the one the recorded throw met, and the play came out the same.
  const size_t line = reviewed.err.find("how it ended: ");
  ASSERT_NE(line, std::string::npos) << reviewed.err;
  const std::string said = reviewed.err.substr(line, reviewed.err.find('\n', line) - line);
  const std::string marked = said.substr(said.find("fragment ") + 9, said.find(',') - said.find("fragment ") - 9);
  EXPECT_NE(marked, "none") << said;
  EXPECT_EQ(said, "how it ended: fragment " + marked + ", hit " + marked + ", state matched");
  // What was shown meanwhile is the play, not the panel.
  EXPECT_NE(ReadWholeFile(during), ReadWholeFile(panel));
  // Nothing was saved or recorded by the review.
  EXPECT_EQ(ReadWholeFile(_dir / "reviewed" / "prefs.db"), ReadWholeFile(_dir / "plain" / "prefs.db"));
  EXPECT_EQ(replaysIn(_dir / "reviewed").size(), replaysIn(_dir / "plain").size());
}

// After the review each of the panel's buttons does what it did before, and a play that goes on
// is recorded as the same play: its next replay begins with the inputs of the first.
struct AfterwardsCase {
  const char* name;
  const char* script;
  size_t replays;
};

class HowItEndedAfterwardsTest : public HowItEndedTest, public ::testing::WithParamInterface<AfterwardsCase> {};

TEST_P(HowItEndedAfterwardsTest, ThePanelsButtonsWorkAndThePlayIsStillRecorded) {
  std::string throws;
  for (int i = 0; i < 12; ++i) throws += "tap 0.5 0.9\nwait 0.7\n";
  const std::string afterwards = std::string(GetParam().script) + (GetParam().replays > 2 ? throws : "");
  const GapstrikeRun r =
      Play(GetParam().name,
           toGameOver() + "press \"How It Ended Button\"\nwait 10\nexpect Title \"GAME OVER\"\n" + afterwards);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<fs::path> files = replaysIn(_dir / GetParam().name);
  ASSERT_EQ(files.size(), GetParam().replays);
  if (files.size() < 3) return;
  const replays::Replay first = replays::Replay::Load(files[1]), next = replays::Replay::Load(files.back());
  EXPECT_EQ(next.seed, first.seed);
  ASSERT_GT(next.inputs.size(), first.inputs.size());
  for (size_t i = 0; i < first.inputs.size(); ++i) {
    EXPECT_EQ(next.inputs[i].tick, first.inputs[i].tick) << i;
    EXPECT_EQ(next.inputs[i].down, first.inputs[i].down) << i;
  }
  EXPECT_GT(next.inputs[first.inputs.size()].tick, first.ticks);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, HowItEndedAfterwardsTest,
    ::testing::Values(AfterwardsCase{"Continue", "ad complete\npress \"Continue Button\"\nwait 0.5\n", 3},
                      AfterwardsCase{"Restart", "press \"Restart Button\"\nwait 0.5\n", 3},
                      AfterwardsCase{"BackToMenu", "press \"Back To Menu Button\"\nwait 3\npress \"Nav Settings\"\n",
                                     2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
