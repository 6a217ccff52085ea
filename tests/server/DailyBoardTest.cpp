// The daily board over real HTTP on loopback, once per store: attempts played by the real game,
// checked by the real verifier (gapstrike-verify), ranked and answered; what is refused and why;
// the verifier pool's bounds and the submission limits (with stand-in verifier programs that
// stall, die or refuse at once).
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <thread>

#include "DailyReplays.h"
#include "RawClients.h"
#include "ServerFixture.h"
#include "record/DayText.h"
#include "server/PostgresDatabase.h"
#include "support/TempFolder.h"

namespace servertest {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::string kVerifier = GAPSTRIKE_BIN_DIR "/gapstrike-verify";
const std::string kDay = DailyReplays::kDay;
const std::string kDayBefore = DailyReplays::kDayBefore;

struct Score {
  int cleared;
  int64_t ticks;
  bool operator==(const Score&) const = default;
};
// Strictly better: more levels, then fewer ticks.
bool better(const Score& a, const Score& b) {
  // Equal scores give false both ways round. The stable sort and the ranks counted as 1 + the
  // better ones depend on that: with <= in place of <, a score would count itself as better.
  return a.cleared != b.cleared ? a.cleared > b.cleared : a.ticks < b.ticks;
}

// Reads the result that the replay claims for itself. For an untouched replay the service must
// answer with the same two numbers, so this is the expected value in the ranking tests.
Score scoreOf(const std::string& replay) {
  json r = json::parse(replay);
  return {r["cleared"].get<int>(), r["ticks"].get<int64_t>()};
}

// Sets up a service whose day is fixed and whose limits are too wide to matter, and offers helpers
// for players, attempts and boards. Tests about the limits narrow options themselves and restart.
class DailyBoardTest : public ServerFixture {
 protected:
  DailyBoardTest() {
    // In order: the program, its arguments, two workers, a queue of 64 waiting attempts and a
    // minute for each attempt.
    options.Daily.Verifier = {kVerifier, {}, 2, 64, std::chrono::seconds(60)};
    // Rate and burst are both far above what one test sends, so that a 429 can come only where a
    // test lowers them.
    options.Daily.PlayerPerMinute = options.Daily.PlayerBurst = 1000;
    options.Daily.AddressPerMinute = options.Daily.AddressBurst = 1000;
    // The replays are made for fixed days, so the service's today is pinned to theirs. With the
    // real date their boards would not be open and the submissions would be refused.
    options.Daily.Today = [] { return *record::DayText::Parse(DailyReplays::kDay); };
  }
  // Hands out a copy of the options as they stand at the call, so an edit made after the service
  // has started needs a Restart() to count.
  server::ApiOptions Options() override { return options; }

  const DailyReplays& Replays() {
    const DailyReplays& r = DailyReplays::Made();
    // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns void.
    // The test goes on, with this message already recorded to explain the failures that follow.
    EXPECT_EQ(r.problem, "") << "the game did not make the test's replays";
    return r;
  }

  // A new player named `name`; its GUID.
  std::string NewPlayer(const std::string& name) {
    // The board takes its names from player records and refuses an attempt of an unknown GUID, so
    // a player has to be created before an attempt of theirs can be ranked.
    json record = Record(NewGuid());
    record["Name"] = name;
    auto res = Post("/api/player", record.dump());
    EXPECT_TRUE(res && res->status == 201) << (res ? res->body : "no reply");
    return record["Guid"];
  }

  httplib::Result Submit(const std::string& day, const std::string& guid, const std::string& replay) {
    // The replay goes in as a JSON object, not as quoted text, which the service refuses. Parsing
    // throws on malformed text, so tests of broken bodies call Post() with raw strings instead.
    return Post("/api/daily/" + day + "/runs", json{{"Guid", guid}, {"Replay", json::parse(replay)}}.dump());
  }
  // A submission that must be taken; its answer.
  json Submitted(const std::string& day, const std::string& guid, const std::string& replay) {
    auto res = Submit(day, guid, replay);
    // Without a reply the result is a JSON string, so a comparison with the expected object fails
    // and prints it, where reading res would dereference null.
    if (!res) return "no reply";
    EXPECT_EQ(res->status, 200) << res->body;
    ExpectNoGuid(res->body);
    return res->status == 200 ? json::parse(res->body) : json(res->body);
  }

  // The body of a GET that must answer 200, as JSON; every such answer is checked for GUIDs.
  json Read(const std::string& path) {
    auto res = Get(path);
    if (!res) return "no reply";
    EXPECT_EQ(res->status, 200) << path << ": " << res->body;
    ExpectNoGuid(res->body);
    return res->status == 200 ? json::parse(res->body) : json(res->body);
  }
  json Board(const std::string& day = kDay) { return Read("/api/daily/" + day + "/board"); }
  // The GUID goes out in the query, and Read() checks that the answer does not echo it.
  json Around(const std::string& guid, const std::string& day = kDay) {
    return Read("/api/daily/" + day + "/board?around=" + guid);
  }

  static void ExpectNoGuid(const std::string& body) {
    // Static, so the pattern is compiled once for the many answers checked. It takes both letter
    // cases, since a GUID written in capitals would give a player away just as well.
    static const std::regex guid("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}");
    EXPECT_FALSE(std::regex_search(body, guid)) << "an answer carries a GUID: " << body;
  }

  static void ExpectRefused(const httplib::Result& res, int status, const std::string& reasonPart = "") {
    // With no reply, ASSERT leaves this helper at once, before the lines below read through res.
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, status) << res->body;
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_FALSE(res->body.empty());
    EXPECT_EQ(res->body.find('\n'), std::string::npos) << "a reason is one line: " << res->body;
    EXPECT_NE(res->body.find(reasonPart), std::string::npos) << "\"" << res->body << "\" should name " << reasonPart;
  }

  // A program in the test's folder that stands in for the verifier, from a shell script.
  std::string StandIn(const std::string& name, const std::string& script) {
    if (_folder.empty()) _folder = MakeTempFolder("gapstrike-daily-standin");
    fs::path file = _folder / name;
    // The stream is a temporary, so the script is flushed and closed at the end of this statement.
    // That matters because Linux refuses to execute a file that is still open for writing.
    std::ofstream(file) << "#!/bin/sh\n" << script << "\n";
    // A newly written file has no execute permission, and the service has to start this one as a
    // program.
    fs::permissions(file, fs::perms::owner_all);
    return file.string();
  }
  void TearDown() override {
    ServerFixture::TearDown();
    if (!_folder.empty()) fs::remove_all(_folder);
  }

  server::ApiOptions options;

 private:
  fs::path _folder;
};

#define NEED_VERIFIER()       \
  if (!fs::exists(kVerifier)) \
  GTEST_SKIP() << "no gapstrike-verify in " GAPSTRIKE_BIN_DIR " to play the attempts again (build it first)"

// The entries as (name, rank, cleared, ticks).
std::vector<std::tuple<std::string, int64_t, int, int64_t>> rows(const json& entries) {
  // Leaves out the Run ids, which are made by the service and cannot be predicted, so that whole
  // boards can be compared with == against rows built by hand.
  std::vector<std::tuple<std::string, int64_t, int, int64_t>> out;
  for (const json& e : entries)
    out.emplace_back(e["Name"].get<std::string>(), e["Rank"].get<int64_t>(), e["Cleared"].get<int>(),
                     e["Ticks"].get<int64_t>());
  return out;
}

TEST_P(DailyBoardTest, TwoPlayersAttemptsAppearInOrderWithTheirRanks) {
  NEED_VERIFIER();
  const DailyReplays& r = Replays();
  // Bob's name holds markup and quotes, to show that it comes back exactly as it was given.
  std::string ann = NewPlayer("Ann"), bob = NewPlayer("Bob <b>\"the\" quick</b>");
  Score won = scoreOf(r.won), lost = scoreOf(r.lost[3]);
  // Bob first, with the worse attempt: Ann's better one then goes above it.
  json bobs = Submitted(kDay, bob, r.lost[3]);
  // Rank and Total describe the board just after this attempt. Bob is first of 1 here, and the
  // board read later has him second of 2, once Ann's better score is in.
  EXPECT_EQ(bobs, json({{"Cleared", lost.cleared}, {"Ticks", lost.ticks}, {"Rank", 1}, {"Best", true}, {"Total", 1}}));
  json anns = Submitted(kDay, ann, r.won);
  EXPECT_EQ(anns, json({{"Cleared", won.cleared}, {"Ticks", won.ticks}, {"Rank", 1}, {"Best", true}, {"Total", 2}}));

  json board = Board();
  EXPECT_EQ(board["Day"], kDay);
  EXPECT_EQ(board["Total"], 2);
  using Row = std::tuple<std::string, int64_t, int, int64_t>;
  EXPECT_EQ(rows(board["Entries"]), (std::vector<Row>{{"Ann", 1, won.cleared, won.ticks},
                                                      {"Bob <b>\"the\" quick</b>", 2, lost.cleared, lost.ticks}}));
  // Each entry's run is its replay, as submitted.
  for (const json& e : board["Entries"]) {
    json replay = Read("/api/daily/" + kDay + "/runs/" + e["Run"].get<std::string>());
    EXPECT_EQ(replay, json::parse(e["Name"] == "Ann" ? r.won : r.lost[3]));
  }
  // Run ids must differ between entries, as each one is the address of one player's replay.
  EXPECT_NE(board["Entries"][0]["Run"], board["Entries"][1]["Run"]);
  // Another day's board is its own.
  EXPECT_EQ(Board(kDayBefore), json({{"Day", kDayBefore}, {"Total", 0}, {"Entries", json::array()}}));
}

// The day before the service's today is still open for attempts: with today at 2027-01-02,
// 2027-01-01 is taken. The test of refused submissions shows that 2026-12-31 is not.
TEST_P(DailyBoardTest, YesterdaysAttemptIsTakenOnYesterdaysBoard) {
  NEED_VERIFIER();
  const DailyReplays& r = Replays();
  std::string ann = NewPlayer("Ann");
  Submitted(kDayBefore, ann, r.wonTheDayBefore);
  EXPECT_EQ(Board(kDayBefore)["Total"], 1);
  EXPECT_EQ(Board()["Total"], 0);
}

// Each attempt is refused with a reason and leaves the board as it was.
TEST_P(DailyBoardTest, ForgedOrMisplacedAttemptsAreRefusedAndStayOffTheBoard) {
  NEED_VERIFIER();
  const DailyReplays& r = Replays();
  // Makes a forgery by changing one part of a replay the game really made. The rest stays genuine,
  // so the refusal can be put down to the edit.
  auto edited = [](const std::string& replay, const std::function<void(json&)>& edit) {
    json j = json::parse(replay);
    edit(j);
    return j.dump();
  };
  struct Case {
    const char* what;
    std::string day;
    std::string replay;
    const char* reason;  // a part of the verifier's reason
  };
  // The reasons show which check caught each forgery. A false count of levels or a missing throw
  // comes out when the game is played again, while 500 ticks fewer leaves inputs later than the
  // claimed end. The relabelled attempt names the right day and so passes the day check, but it
  // was played with the other day's seed or weapon.
  std::vector<Case> cases = {
      {"a game over that claims more levels cleared", kDay,
       edited(r.lost[3], [](json& j) { j["cleared"] = j["cleared"].get<int>() + 1; }), "played again it comes to"},
      {"a game won that claims fewer ticks", kDay,
       edited(r.won, [](json& j) { j["ticks"] = j["ticks"].get<int>() - 500; }), "after its outcome"},
      {"a game won with a throw taken out", kDay, edited(r.won, [](json& j) { j["inputs"].erase(2); }),
       "played again it comes to"},
      {"a game over claimed as a game won", kDay,
       edited(r.lost[0],
              [](json& j) {
                j["outcome"] = "game won";
                j["cleared"] = 10;
              }),
       "played again it comes to"},
      {"another day's attempt", kDay, r.wonTheDayBefore, "not of 2027-01-02"},
      {"another day's attempt relabelled as today's", kDay,
       edited(r.wonTheDayBefore, [&](json& j) { j["daily"] = kDay; }), "seed or weapon"},
      {"today's attempt on yesterday's board", kDayBefore, r.won, "not of 2027-01-01"},
      {"a replay of no daily attempt", kDay, edited(r.won, [](json& j) { j.erase("daily"); }),
       "not a daily challenge attempt"},
  };
  std::string ann = NewPlayer("Ann");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefused(Submit(c.day, ann, c.replay), 400, c.reason);
  }
  // The player must exist: a verified attempt of no player is refused too.
  ExpectRefused(Submit(kDay, NewGuid(), r.won), 404, "no player");
  // Both boards are read, because the cases aim at both days and a misplaced attempt could have
  // landed on either.
  EXPECT_EQ(Board()["Total"], 0);
  EXPECT_EQ(Board(kDayBefore)["Total"], 0);
  // Ann exists as a player but has no entry, so Player is null and the request still answers 200.
  EXPECT_EQ(Around(ann)["Player"], nullptr);
}

// What the service refuses before any verifier sees it.
TEST_P(DailyBoardTest, SubmissionsThatAreNotAttemptsOrNotOpenAreRefusedWithAReason) {
  // This GUID is given to no player. The 400s below therefore also show that the day and the body
  // are checked before the player is looked up.
  std::string guid = NewGuid();
  std::string replay = R"({"daily":"2027-01-02","cleared":1})";
  // Doubled braces are literal ones to fmt. The replay is pasted in as raw JSON, so it arrives as
  // an object.
  auto body = [&](const std::string& g) { return fmt::format(R"({{"Guid":"{}","Replay":{}}})", g, replay); };
  struct Case {
    const char* what;
    std::string path;
    std::string body;
    int status;
    const char* reason;
  };
  // With today at 2027-01-02 the dates sit just outside the open days on both sides. 2027-02-30
  // has the right form but is no date, and 20270102 is a date in the wrong form; both get the same
  // reason.
  std::vector<Case> cases = {
      {"the day before yesterday", "/api/daily/2026-12-31/runs", body(guid), 400, "not open"},
      {"tomorrow", "/api/daily/2027-01-03/runs", body(guid), 400, "not open"},
      {"a day that is no date", "/api/daily/2027-02-30/runs", body(guid), 400, "YYYY-MM-DD"},
      {"a day in another form", "/api/daily/20270102/runs", body(guid), 400, "YYYY-MM-DD"},
      {"bad JSON", "/api/daily/2027-01-02/runs", "{\"Guid\":", 400, "not valid JSON"},
      {"not an object", "/api/daily/2027-01-02/runs", "[1]", 400, "not a JSON object"},
      {"no Guid", "/api/daily/2027-01-02/runs", R"({"Replay":{}})", 400, "\"Guid\""},
      {"a Guid in upper case", "/api/daily/2027-01-02/runs", body("ABCDEF01-2345-4678-9ABC-DEF012345678"), 400,
       "\"Guid\""},
      {"no Replay", "/api/daily/2027-01-02/runs", fmt::format(R"({{"Guid":"{}"}})", guid), 400, "\"Replay\""},
      {"a Replay that is text", "/api/daily/2027-01-02/runs", fmt::format(R"({{"Guid":"{}","Replay":"{{}}"}})", guid),
       400, "\"Replay\""},
      {"a route of no daily thing", "/api/daily/2027-01-02/scores", body(guid), 404, "no such route"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefused(Post(c.path, c.body), c.status, c.reason);
  }
  // Dropping the first character leaves 35 of a GUID's 36, so only its form is at fault.
  ExpectRefused(Get("/api/daily/2027-01-02/board?around=" + guid.substr(1)), 400, "GUID");
  ExpectRefused(Get("/api/daily/2027-13-01/board"), 400, "YYYY-MM-DD");
  ExpectRefused(Get("/api/daily/2027-01-02/runs/0123456789abcdef"), 404, "no run");
  ExpectRefused(Get("/api/daily/2027-01-02/runs/not-a-run"), 404, "no run");
}

TEST_P(DailyBoardTest, AroundGivesThePlayersRankAndNeighboursOnEitherSide) {
  NEED_VERIFIER();
  const DailyReplays& r = Replays();
  // Every score the replays have, one player each, and some scores twice: 13 players.
  std::vector<std::string> attempts = r.lost;
  attempts.push_back(r.won);
  // The repeats are added behind the originals, so each equal score comes once early and once
  // late, with other players' attempts between them.
  for (int i : {1, 4, 6, 8}) attempts.push_back(attempts[i]);
  std::vector<std::string> guids;
  std::vector<Score> scores;
  for (size_t i = 0; i < attempts.size(); ++i) {
    guids.push_back(NewPlayer(fmt::format("P{}", i)));
    scores.push_back(scoreOf(attempts[i]));
    // Attempts are sent one after the other in index order, so a lower index means an earlier
    // arrival. The expected order below relies on it.
    Submitted(kDay, guids.back(), attempts[i]);
  }
  // The board's order: better first, equal scores in the order they came.
  std::vector<size_t> order(attempts.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stability keeps equal scores in index order, which is the order of arrival. A plain sort could
  // swap them and expect a wrong board.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return better(scores[a], scores[b]); });
  auto rankOf = [&](size_t player) {
    // Equal scores share a rank and the next one skips ahead. If one score is best, two tie behind
    // it and one is last, the ranks are 1, 2, 2 and 4.
    return 1 + std::count_if(scores.begin(), scores.end(), [&](const Score& s) { return better(s, scores[player]); });
  };
  auto expectedRow = [&](size_t player) {
    return std::make_tuple(fmt::format("P{}", player), int64_t(rankOf(player)), scores[player].cleared,
                           scores[player].ticks);
  };
  std::vector<std::tuple<std::string, int64_t, int, int64_t>> all;
  for (size_t player : order) all.push_back(expectedRow(player));
  EXPECT_EQ(rows(Board()["Entries"]), all);

  for (size_t place = 0; place < order.size(); ++place) {
    SCOPED_TRACE(fmt::format("the player in place {}", place + 1));
    json around = Around(guids[order[place]]);
    EXPECT_EQ(around["Day"], kDay);
    EXPECT_EQ(around["Total"], attempts.size());
    // The single Player object is wrapped in an array so that rows() can read it.
    EXPECT_EQ(rows(json::array({around["Player"]})).front(), expectedRow(order[place]));
    // The window is the player with up to five entries on either side, cut at the ends. Of 13,
    // place 0 gives [0, 6), which is 6 entries, place 7 gives [2, 13), which is 11, and place 12
    // gives [7, 13), 6 again. The test for place >= 5 keeps the unsigned subtraction from wrapping
    // round.
    size_t from = place >= 5 ? place - 5 : 0, to = std::min(order.size(), place + 6);
    std::vector<std::tuple<std::string, int64_t, int, int64_t>> near(all.begin() + from, all.begin() + to);
    EXPECT_EQ(rows(around["Entries"]), near);
  }
  // A GUID without an entry is no error: the answer still has the day and the total, with a null
  // Player and no neighbours.
  json nobody = Around(NewGuid());
  EXPECT_EQ(nobody, json({{"Day", kDay}, {"Total", attempts.size()}, {"Player", nullptr}, {"Entries", json::array()}}));
}

TEST_P(DailyBoardTest, EqualScoresShareARankAndTheEarlierComesFirst) {
  NEED_VERIFIER();
  const DailyReplays& r = Replays();
  std::string first = NewPlayer("First"), second = NewPlayer("Second"), third = NewPlayer("Third");
  EXPECT_EQ(Submitted(kDay, first, r.lost[4])["Rank"], 1);
  EXPECT_EQ(Submitted(kDay, second, r.lost[4])["Rank"], 1);
  json worse = Submitted(kDay, third, r.lost[0]);
  // Two players are strictly better, so the third has rank 1 + 2 = 3; there is no rank 2.
  EXPECT_EQ(worse["Rank"], 3);
  EXPECT_EQ(worse["Total"], 3);
  Score tied = scoreOf(r.lost[4]), last = scoreOf(r.lost[0]);
  using Row = std::tuple<std::string, int64_t, int, int64_t>;
  EXPECT_EQ(rows(Board()["Entries"]), (std::vector<Row>{{"First", 1, tied.cleared, tied.ticks},
                                                        {"Second", 1, tied.cleared, tied.ticks},
                                                        {"Third", 3, last.cleared, last.ticks}}));
  // Second stands below First in the list but shares rank 1, so a rank is not the same as a place
  // in the list.
  EXPECT_EQ(Around(second)["Player"]["Rank"], 1);
}

TEST_P(DailyBoardTest, ABetterAttemptReplacesThePlayersBestAndAWorseOneDoesNot) {
  NEED_VERIFIER();
  const DailyReplays& r = Replays();
  std::string ann = NewPlayer("Ann"), bob = NewPlayer("Bob");
  // Bob's single attempt stays put as the mark to pass: Ann's first attempt falls behind it and
  // her game won goes ahead.
  Submitted(kDay, bob, r.lost[4]);
  Score lost = scoreOf(r.lost[0]), won = scoreOf(r.won);
  struct Step {
    // A reference is enough, since the strings belong to the shared replays, which outlive the
    // loop.
    const std::string& replay;
    Score score;
    int64_t rank;
    bool best;
  };
  // Cleared and Ticks in the answer are those of the attempt just sent, while Rank is that of the
  // player's best. So the third step reports the lost game's score with rank 1 and Best false. The
  // fourth equals the best without beating it, and Best is false again. Total stays 2, as a player
  // has one entry.
  for (const Step& step : {Step{r.lost[0], lost, 2, true}, Step{r.won, won, 1, true}, Step{r.lost[0], lost, 1, false},
                           Step{r.won, won, 1, false}}) {
    json answer = Submitted(kDay, ann, step.replay);
    EXPECT_EQ(answer, json({{"Cleared", step.score.cleared},
                            {"Ticks", step.score.ticks},
                            {"Rank", step.rank},
                            {"Best", step.best},
                            {"Total", 2}}));
  }
  json board = Board();
  ASSERT_EQ(board["Entries"].size(), 2u);
  EXPECT_EQ(board["Entries"][0]["Name"], "Ann");
  EXPECT_EQ(board["Entries"][0]["Cleared"], won.cleared);
  EXPECT_EQ(board["Entries"][0]["Ticks"], won.ticks);
  // The kept run is the first game won: an equal attempt later does not replace it.
  EXPECT_EQ(Read("/api/daily/" + kDay + "/runs/" + board["Entries"][0]["Run"].get<std::string>()), json::parse(r.won));
  EXPECT_EQ(Around(ann)["Player"]["Run"], board["Entries"][0]["Run"]);
}

TEST_P(DailyBoardTest, ANameChangedLaterStaysAsItWasOnTheBoardAndIsPlainText) {
  NEED_VERIFIER();
  const DailyReplays& r = Replays();
  json record = Record(NewGuid());
  // The name mixes markup, a backslash, quotes and a control character, each of which could be
  // changed or dropped on its way through the store and the JSON.
  record["Name"] = "[b]Ann[/b] \\ \"<i>\" \x01";
  ASSERT_EQ(Post("/api/player", record.dump())->status, 201);
  Submitted(kDay, record["Guid"], r.won);
  record["Name"] = "Renamed";
  // Renames the player's record after the attempt is in. The board must go on showing the name the
  // player had when it was submitted.
  ASSERT_EQ(Put("/api/player/byguid", record.dump())->status, 200);
  auto res = Get("/api/daily/" + kDay + "/board");
  ASSERT_TRUE(res);
  EXPECT_NE(res->body.find(R"("Name":"[b]Ann[/b] \\ \"<i>\" \u0001")"), std::string::npos) << res->body;
}

// Several writers at once (two stores on one PostgreSQL: two instances) keep the counting tree
// exact: every rank is 1 + the entries strictly better, every total the entries there are.
TEST_P(DailyBoardTest, WritersAtOnceKeepEveryRankExact) {
  std::unique_ptr<server::PlayerDatabase> second;
  if (GetParam() == StoreKind::Postgres) second = std::make_unique<server::PostgresDatabase>(PostgresConninfo());
  // On SQLite both slots point to the one store, so the threads compete inside a single object. On
  // PostgreSQL odd and even writers use separate stores.
  server::PlayerDatabase* stores[] = {&Store(), second ? second.get() : &Store()};
  std::vector<std::string> guids;
  for (int i = 0; i < 40; ++i) guids.push_back(NewPlayer(fmt::format("W{}", i)));
  int64_t day = *record::DayText::Parse(kDay);
  std::map<std::string, Score> best;
  std::mutex mutex;
  std::vector<std::thread> writers;
  for (int w = 0; w < 6; ++w)
    writers.emplace_back([&, w] {
      // Seeding with the writer's number gives each thread the same attempts in every run. Only
      // the way they interleave changes.
      std::mt19937 random(w);
      for (int i = 0; i < 60; ++i) {
        const std::string& guid = guids[random() % guids.size()];
        // Few scores, so that equal ones and replacements are common.
        server::DailyScore score{static_cast<int>(random() % 3), static_cast<int64_t>(100 * (random() % 4))};
        // Goes straight to the store, where no verifier looks at the attempt, so an empty object
        // will do as its replay.
        server::DailyAttempt attempt{day, guid, score, "{}", server::DailyRunId(), i};
        server::DailyStanding standing = stores[w % 2]->SubmitDaily(attempt);
        // Taken after SubmitDaily() has returned, so the writes themselves overlap and the lock
        // guards only best. Threads may get here in another order than the store saw, which does
        // no harm, as the best of a set of scores does not depend on order.
        std::lock_guard lock(mutex);
        ASSERT_TRUE(standing.PlayerKnown);
        Score s{score.Cleared, score.Ticks};
        auto at = best.find(guid);
        if (at == best.end() || better(s, at->second)) best[guid] = s;
      }
    });
  for (std::thread& t : writers) t.join();
  // The limit of 1000 is far above the 40 players, so the list cannot be cut short and its size
  // must equal Total.
  server::DailyTop top = Store().DailyBoardTop(day, 1000);
  EXPECT_EQ(top.Total, static_cast<int64_t>(best.size()));
  EXPECT_EQ(top.Entries.size(), best.size());
  for (const auto& [guid, score] : best) {
    // Asks the second slot, which on PostgreSQL is the other instance: it has to count the writes
    // of both.
    server::DailyNeighbours around = stores[1]->DailyBoardAround(day, guid, 5);
    ASSERT_TRUE(around.Player);
    EXPECT_EQ(around.Player->Score.Cleared, score.cleared);
    EXPECT_EQ(around.Player->Score.Ticks, score.ticks);
    // Counts from scratch over the whole map, a slow but independent check on the ranks the store
    // keeps up to date.
    int64_t strictlyBetter = std::count_if(best.begin(), best.end(), [&](auto& e) { return better(e.second, score); });
    EXPECT_EQ(around.Player->Rank, 1 + strictlyBetter);
    EXPECT_EQ(around.Total, static_cast<int64_t>(best.size()));
  }
}

// The stand-ins: one that never answers, one that ends at its first request.
TEST_P(DailyBoardTest, AVerifierPastItsTimeLimitOrDeadIsStartedAgainAndTheAttemptGets503) {
  struct Case {
    const char* what;
    const char* script;
  };
  // Both scripts read one line first, so they fail with an attempt in hand and not while starting.
  // With exec, sleep takes the shell's place, so ending the worker process ends the sleep too.
  for (const Case& c : {Case{"stalls", "read line\nexec sleep 600"}, Case{"dies", "read line\nexit 3"}}) {
    SCOPED_TRACE(c.what);
    // There is one worker and a limit of 300 ms, so the stalled case is over quickly although its
    // script would sleep for 600 s.
    options.Daily.Verifier = {StandIn(c.what, c.script), {}, 1, 8, std::chrono::milliseconds(300)};
    Restart();
    std::string guid = NewPlayer("Ann");
    for (size_t attempt = 1; attempt <= 2; ++attempt) {
      auto res = Submit(kDay, guid, R"({"daily":"2027-01-02"})");
      ExpectRefused(res, 503, "try again later");
      EXPECT_EQ(res->get_header_value("Retry-After"), "1");
      // The count is 1 after the first attempt and 2 after the second. A failed attempt is thus
      // not tried again on another worker, and the next one does not meet the dead process.
      EXPECT_EQ(Api().Verifiers()->Started(), attempt) << "a worker process for each attempt";
    }
  }
}

TEST_P(DailyBoardTest, PastTheVerifiersQueueAnAttemptGets503AtOnce) {
  // One worker and one waiting place make the third attempt the first to be turned away. The limit
  // of 60 s keeps the worker occupied meanwhile.
  options.Daily.Verifier = {StandIn("stall", "read line\nexec sleep 600"), {}, 1, 1, std::chrono::seconds(60)};
  Restart();
  std::string guid = NewPlayer("Ann");
  std::string replay = R"({"daily":"2027-01-02"})";
  // One in the worker's hands, one waiting: the queue is full.
  auto held = std::async(std::launch::async, [&] { return Submit(kDay, guid, replay); });
  // Waits until the worker has the first attempt before sending the second. Sent together, one
  // could find the single waiting place taken and be refused too early.
  ASSERT_TRUE(WaitFor([&] { return Api().Verifiers()->InFlight() == 1; }));
  auto waiting = std::async(std::launch::async, [&] { return Submit(kDay, guid, replay); });
  ASSERT_TRUE(WaitFor([&] { return Api().Verifiers()->Waiting() == 1; }));
  auto res = Submit(kDay, guid, replay);
  ExpectRefused(res, 503, "busy");
  EXPECT_EQ(res->get_header_value("Retry-After"), "1");
  Stop();  // the two held get 503 as the service stops (or, on a machine too slow for its grace, no reply)
  // Both futures are collected here, while guid and replay, which their threads hold by reference,
  // still exist.
  for (auto* pending : {&held, &waiting}) {
    httplib::Result answer = pending->get();
    EXPECT_TRUE(!answer || answer->status == 503) << answer->body;
  }
}

TEST_P(DailyBoardTest, SubmissionsPastTheLimitsGet429WithRetryAfter) {
  struct Case {
    const char* what;
    double perPlayer, perAddress;
    bool samePlayer;
    const char* reason;
  };
  for (const Case& c :
       {Case{"per player", 2, 1000, true, "this player"}, Case{"per address", 1000, 2, false, "your address"}}) {
    SCOPED_TRACE(c.what);
    options.Daily.Verifier = {
        StandIn("refuse", "while read line; do echo '{\"ok\":false,\"reason\":\"stand-in\"}'; done"),
        {},
        1,
        8,
        std::chrono::seconds(60)};
    // Only one of the two limits is lowered to 2 in each case, and the other stays at 1000, so the
    // 429 can come from one source alone.
    options.Daily.PlayerPerMinute = options.Daily.PlayerBurst = c.perPlayer;
    options.Daily.AddressPerMinute = options.Daily.AddressBurst = c.perAddress;
    Restart();
    std::string guid = NewPlayer("Ann");
    // The per-address case uses a new GUID each time, so that the attempts have nothing in common
    // but their address.
    auto submit = [&] { return Submit(kDay, c.samePlayer ? guid : NewGuid(), R"({"daily":"2027-01-02"})"); };
    for (int i = 0; i < 2; ++i) ExpectRefused(submit(), 400, "stand-in");
    auto res = submit();
    ExpectRefused(res, 429, c.reason);
    int wait = std::stoi(res->get_header_value("Retry-After"));
    EXPECT_GE(wait, 1);
    // At 2 a minute a new attempt is allowed every 60 / 2 = 30 s, so the wait cannot be longer
    // than that.
    EXPECT_LE(wait, 30);
    if (c.samePlayer) ExpectRefused(Submit(kDay, NewGuid(), R"({})"), 400, "stand-in");  // another player goes on
  }
}

// Behind a proxy every connection comes from its address: the proxy names the client's.
TEST_P(DailyBoardTest, BehindAProxyTheAddressItNamesIsTheOneLimited) {
  options.Daily.Verifier = {
      StandIn("refuse", "while read line; do echo '{\"ok\":false,\"reason\":\"stand-in\"}'; done"),
      {},
      1,
      8,
      std::chrono::seconds(60)};
  // A single attempt uses up an address's allowance, so the second from the same address is
  // already refused.
  options.Daily.AddressPerMinute = options.Daily.AddressBurst = 1;
  options.Daily.ClientAddressHeader = "X-Real-IP";
  Restart();
  // A client of its own, because the address header has to be set for each request.
  httplib::Client client("127.0.0.1", Api().Port());
  auto submit = [&](const std::string& address) {
    return client.Post("/api/daily/2027-01-02/runs", {{"X-Real-IP", address}},
                       json{{"Guid", NewGuid()}, {"Replay", json::object()}}.dump(), "application/json");
  };
  ExpectRefused(submit("203.0.113.7"), 400, "stand-in");
  ExpectRefused(submit("203.0.113.7"), 429, "your address");
  // Every connection here really comes from loopback. Were the header ignored, this attempt would
  // share the spent allowance and get 429 as well.
  ExpectRefused(submit("203.0.113.8"), 400, "stand-in");
}

TEST_P(DailyBoardTest, AReplayOverTheRoutesLimitIsRefusedAndOneUnderItIsRead) {
  options.Daily.Verifier = {
      StandIn("refuse", "while read line; do echo '{\"ok\":false,\"reason\":\"stand-in\"}'; done"),
      {},
      1,
      8,
      std::chrono::seconds(60)};
  Restart();
  std::string guid = NewGuid();
  auto padded = [&](size_t bytes) {
    return fmt::format(R"({{"Guid":"{}","Replay":{{"daily":"2027-01-02","padding":"{}"}}}})", guid,
                       std::string(bytes, 'x'));
  };
  // Over the player routes' 64 KiB but under this route's 256 KiB: the verifier sees it.
  ExpectRefused(Post("/api/daily/2027-01-02/runs", padded(200 * 1024)), 400, "stand-in");
  // 300 KiB is 307200 bytes, over the limit of 262144. It is sent once with its length announced
  // and once in chunks, where the service learns the size only as the body arrives.
  ExpectRefused(Post("/api/daily/2027-01-02/runs", padded(300 * 1024)), 413, "over 262144 bytes");
  ExpectRefused(PostChunked("/api/daily/2027-01-02/runs", padded(300 * 1024)), 413, "over 262144 bytes");
  // The player routes keep theirs.
  json record = Record(guid);
  // 102400 bytes would fit the daily route but is over the player route's 65536, which answers 400
  // where the daily route answers 413.
  record["Name"] = std::string(100 * 1024, 'n');
  ExpectRefused(Post("/api/player", record.dump()), 400, "over 65536 bytes");
}

// The top board is kept a while; this instance's own write renews it at once.
TEST_P(DailyBoardTest, TheKeptBoardIsRenewedByThisInstancesWrites) {
  NEED_VERIFIER();
  // With a life of an hour the kept board cannot run out during the test, so any change seen below
  // comes from a renewal.
  options.Daily.BoardCacheLife = std::chrono::hours(1);
  Restart();
  const DailyReplays& r = Replays();
  // This read puts the empty board in the cache. Without it the next read would find nothing kept
  // and prove nothing about renewal.
  EXPECT_EQ(Board()["Total"], 0);
  Submitted(kDay, NewPlayer("Ann"), r.won);
  EXPECT_EQ(Board()["Total"], 1);
  // The rest needs a second instance on the same database, which this test sets up for PostgreSQL
  // only.
  if (GetParam() != StoreKind::Postgres) return;
  // Another instance's write shows once the kept board's life is over, not before.
  server::PostgresDatabase other(PostgresConninfo());
  int64_t day = *record::DayText::Parse(kDay);
  // Bob is created through this service but his attempt is written by the other store, so this
  // instance is not told of it and its kept board still says 1.
  other.SubmitDaily({day, NewPlayer("Bob"), {1, 700}, "{}", server::DailyRunId(), 0});
  EXPECT_EQ(Board()["Total"], 1);
  Submitted(kDay, NewPlayer("Cid"), r.lost[0]);
  // Cid's attempt renews the board from the database, and Bob's entry comes in with it: Ann, Bob
  // and Cid make 3.
  EXPECT_EQ(Board()["Total"], 3);
}

// Runs each TEST_P above once per store, with the store's name from StoreName in the test's name.
INSTANTIATE_TEST_SUITE_P(Stores, DailyBoardTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace servertest
