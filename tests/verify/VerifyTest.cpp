// gapstrike-verify as the player service runs it: a daily attempt the game recorded is confirmed
// with the score the game's own --replay gives it; every forged, foreign or oversized request is
// refused with its reason while the process goes on answering; and one process answering many
// requests answers each as a fresh process would.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "e2e/RunGapstrike.h"
#include "support/TempFolder.h"
#include "verify/VerifierProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kDay = "2027-01-02";

json onlyReplayIn(const fs::path& data) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(data / "replays")) files.push_back(e.path());
  if (files.size() != 1) throw std::runtime_error("expected one replay in " + data.string());
  return json::parse(ReadWholeFile(files.front()));
}

std::string request(const json& replay, const std::string& day = kDay) {
  return json{{"day", day}, {"replay", replay}}.dump();
}

// A daily attempt the autoplay played, and an ordinary play of one level, recorded once.
class VerifyTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    _dir = MakeTempFolder("gapstrike-verify");
    const GapstrikeRun daily = RunGapstrike(
        std::string("--headless --daily --date ") + kDay + " --autoplay --data-dir " + (_dir / "daily").string(), _dir);
    ASSERT_EQ(daily.status, 0) << daily.err;
    _daily = onlyReplayIn(_dir / "daily");
    std::ofstream(_dir / "daily.json") << _daily.dump();
    const GapstrikeRun replayed = RunGapstrike("--headless --replay " + (_dir / "daily.json").string(), _dir);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    _replayLine = replayed.out;
    const GapstrikeRun ordinary = RunGapstrike(
        "--headless --screen Game --autoplay --levels 1 --seed 4242 --data-dir " + (_dir / "ordinary").string(), _dir);
    ASSERT_EQ(ordinary.status, 0) << ordinary.err;
    _ordinary = onlyReplayIn(_dir / "ordinary");
  }
  static void TearDownTestSuite() { fs::remove_all(_dir); }

  static inline fs::path _dir;
  static inline json _daily, _ordinary;
  static inline std::string _replayLine;
};

TEST_F(VerifyTest, ConfirmsTheRecordedDailyWithTheScoreTheGamesReplayGivesIt) {
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      _replayLine, m, std::regex("replay: (game won|game over), cleared (\\d+), ticks (\\d+), state (\\w+)\n")))
      << _replayLine;
  VerifierProcess verifier;
  const json answer = json::parse(verifier.Ask(request(_daily)));
  EXPECT_EQ(answer, (json{{"ok", true},
                          {"outcome", m[1].str()},
                          {"cleared", std::stoi(m[2].str())},
                          {"ticks", std::stoull(m[3].str())},
                          {"state", m[4].str()}}));
  EXPECT_EQ(answer["cleared"], _daily["cleared"]);
  EXPECT_EQ(verifier.Finish(), 0);
}

// A request made from the recorded attempt by one change, and the start of the reason it gets.
struct RefusalCase {
  const char* name;
  std::function<std::string(json daily, const json& ordinary)> make;
  const char* reason;  // a regular expression the whole reason matches
};

// The first input where the pointer went down.
json& firstPress(json& replay) {
  for (json& in : replay["inputs"])
    if (in.value("down", false)) return in;
  throw std::runtime_error("the replay has no press");
}

const std::vector<RefusalCase> kRefusals = {
    {"forged cleared",
     [](json d, const json&) {
       d["cleared"] = d["cleared"].get<int>() - 1;
       return request(d);
     },
     "the replay claims game won, cleared 9, ticks \\d+, state \\w+; "
     "played again it comes to game won, cleared 10, ticks \\d+, state \\w+"},
    {"forged ticks",  // fewer ticks, a better score: just after the last input
     [](json d, const json&) {
       d["ticks"] = d["inputs"].back()["tick"].get<uint64_t>() + 1;
       return request(d);
     },
     "the replay claims game won, cleared 10, ticks \\d+, state \\w+; played again it comes to .*"},
    {"one press moved by a tick",
     [](json d, const json&) {
       json& press = firstPress(d);
       press["tick"] = press["tick"].get<uint64_t>() + 1;
       return request(d);
     },
     "the replay claims game won, cleared 10, ticks \\d+, state \\w+; played again it comes to .*"},
    {"another day", [](json d, const json&) { return request(d, "2027-01-03"); },
     "the replay is an attempt at the challenge of 2027-01-02, not of 2027-01-03"},
    {"no day at all", [](json d, const json&) { return request(d, "2027-13-01"); },
     "the request's day \"2027-13-01\" is not a day \\(YYYY-MM-DD\\)"},
    {"other rules",
     [](json d, const json&) {
       d["rules"] = 2;
       return request(d);
     },
     "the replay was played by the rules of version 2; this program plays version 1"},
    {"seed not the day's",
     [](json d, const json&) {
       d["seed"] = d["seed"].get<int>() + 1;
       return request(d);
     },
     "the replay cannot be played: its seed or weapon is not the challenge of 2027-01-02"},
    {"weapon not the day's",
     [](json d, const json&) {
       d["weapon"] = d["weapon"] == "A001" ? "A002" : "A001";
       return request(d);
     },
     "the replay cannot be played: its seed or weapon is not the challenge of 2027-01-02"},
    {"over the byte limit",
     [](json d, const json&) {
       json r = {{"day", kDay}, {"replay", d}, {"padding", std::string(300000, 'x')}};
       return r.dump();
     },
     "the request is \\d+ bytes, over the limit of 262144"},
    {"over the tick limit",
     [](json d, const json&) {
       d["ticks"] = 288001;
       return request(d);
     },
     "the replay claims 288001 ticks, over the limit of 288000"},
    {"not JSON", [](json, const json&) { return std::string("{\"day\": \"2027-01-02\", \"replay\": "); },
     "the request is not JSON"},
    {"not an object", [](json, const json&) { return std::string("[1, 2]"); }, "the request is not a JSON object"},
    {"no replay",
     [](json, const json&) {
       return json{{"day", kDay}}.dump();
     },
     "the request has no \"replay\" object"},
    {"a replay that does not parse",
     [](json d, const json&) {
       d.erase("seed");
       return request(d);
     },
     "replay in the request: has no \"seed\""},
    {"not a daily replay",
     [](json d, const json&) {
       d.erase("daily");
       return request(d);
     },
     "the replay is not a daily challenge attempt"},
    {"an ordinary play", [](json, const json& ordinary) { return request(ordinary); },
     "the replay is not a daily challenge attempt"},
};

TEST_F(VerifyTest, RefusesEachForgedOrForeignRequestWithItsReasonAndAnswersOn) {
  VerifierProcess verifier;
  for (const RefusalCase& c : kRefusals) {
    SCOPED_TRACE(c.name);
    const json answer = json::parse(verifier.Ask(c.make(_daily, _ordinary)));
    EXPECT_EQ(answer["ok"], false);
    EXPECT_TRUE(std::regex_match(answer.value("reason", ""), std::regex(c.reason))) << answer.dump();
    EXPECT_EQ(answer.size(), 2u) << answer.dump();
    EXPECT_EQ(json::parse(verifier.Ask(request(_daily)))["ok"], true) << "after " << c.name;
  }
  EXPECT_EQ(verifier.Finish(), 0);
  EXPECT_EQ(verifier.Rest(), "");
}

TEST_F(VerifyTest, ManyRequestsInOneProcessAnswerAsEachInAFreshProcess) {
  std::vector<std::string> requests;
  for (const RefusalCase& c : kRefusals) {
    requests.push_back(request(_daily));
    requests.push_back(c.make(_daily, _ordinary));
  }
  VerifierProcess shared;
  for (const std::string& r : requests) {
    VerifierProcess alone;
    EXPECT_EQ(shared.Ask(r), alone.Ask(r));
    EXPECT_EQ(alone.Finish(), 0);
  }
  EXPECT_EQ(shared.Finish(), 0);
}

// The limits and the assets come from the command line; a limit is the last length or tick count
// taken.
TEST_F(VerifyTest, TheCommandLineSetsTheLimits) {
  const std::string genuine = request(_daily);
  const std::string bytes = std::to_string(genuine.size()), ticks = _daily["ticks"].dump();
  struct Case {
    std::vector<std::string> options;
    const char* reason;  // the reason the genuine request gets; empty when it is confirmed
  };
  const std::vector<Case> cases = {
      {{"--max-ticks", "1000"}, "the replay claims \\d+ ticks, over the limit of 1000"},
      {{"--max-ticks", ticks}, ""},
      {{"--max-bytes", "100"}, "the request is \\d+ bytes, over the limit of 100"},
      {{"--max-bytes", bytes}, ""},
      {{"--max-bytes", std::to_string(genuine.size() - 1)}, "the request is \\d+ bytes, over the limit of \\d+"},
      {{"--assets", GAPSTRIKE_SOURCE_DIR "/assets"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.front() + " " + c.options[1]);
    VerifierProcess verifier(c.options);
    const json answer = json::parse(verifier.Ask(genuine));
    EXPECT_EQ(answer["ok"], *c.reason == 0) << answer.dump();
    EXPECT_TRUE(std::regex_match(answer.value("reason", ""), std::regex(c.reason))) << answer.dump();
    EXPECT_EQ(verifier.Finish(), 0);
  }
}

TEST_F(VerifyTest, AnAssetsFolderThatIsNoneStopsItAtOnce) {
  VerifierProcess verifier({"--assets", (_dir / "no such folder").string()});
  EXPECT_NE(verifier.Finish(), 0);
}

// Each request's profile lives in a folder of its own under TMPDIR, gone once it is answered.
TEST_F(VerifyTest, EachRequestsProfileGoesWithItsAnswer) {
  const fs::path scratch = _dir / "scratch";
  fs::create_directories(scratch);
  setenv("TMPDIR", scratch.c_str(), 1);
  VerifierProcess verifier;
  unsetenv("TMPDIR");
  json foreignSeed = _daily;
  foreignSeed["seed"] = foreignSeed["seed"].get<int>() + 1;
  for (const json& replay : {_daily, foreignSeed}) {
    verifier.Ask(request(replay));
    EXPECT_TRUE(fs::is_empty(scratch));
  }
  EXPECT_EQ(verifier.Finish(), 0);

  // TMPDIR is where they go: with no such folder there, no request is played.
  setenv("TMPDIR", (_dir / "no such folder").c_str(), 1);
  VerifierProcess homeless;
  unsetenv("TMPDIR");
  const json answer = json::parse(homeless.Ask(request(_daily)));
  EXPECT_TRUE(std::regex_match(answer.value("reason", ""),
                               std::regex("the replay could not be played again: no folder for the replay's "
                                          "profile in .*no such folder.*")))
      << answer.dump();
  EXPECT_EQ(homeless.Finish(), 0);
}

// A request written in pieces, and lines ended "\r\n", are answered as whole lines; an empty line
// is a request that is not JSON.
TEST_F(VerifyTest, ALineIsARequestHoweverItArrives) {
  VerifierProcess verifier;
  const std::string r = request(_daily);
  verifier.Send(r.substr(0, 1000));
  verifier.Send(r.substr(1000) + "\r\n");
  EXPECT_EQ(json::parse(verifier.ReadAnswer())["ok"], true);
  EXPECT_EQ(json::parse(verifier.Ask(""))["reason"], "the request is not JSON");
  verifier.Send(r);  // the last line needs no line end
  EXPECT_EQ(verifier.Finish(), 0);
  EXPECT_EQ(json::parse(verifier.Rest())["ok"], true);
}

}  // namespace
