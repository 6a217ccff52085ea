// The daily board's answer read, the rows a board shows (the top, or the top's first and the
// player among neighbours), and a run's time.
#include "data/DailyBoard.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {
using Service::DailyBoard;
using Service::DailyEntry;

// Every field but the level count follows from the rank, so rank 3 is "P3" with 1003 ticks and run
// "r3".
DailyEntry entry(int rank) { return {rank, "P" + std::to_string(rank), 10, 1000u + rank, "r" + std::to_string(rank)}; }
// Both ends are included; ranks(3, 13) gives eleven entries.
std::vector<DailyEntry> ranks(int from, int to) {
  std::vector<DailyEntry> list;
  for (int r = from; r <= to; ++r) list.push_back(entry(r));
  return list;
}
// A row's rank, 0 for the gap.
std::vector<int> shown(const std::vector<std::optional<DailyEntry>>& rows) {
  std::vector<int> out;
  for (const auto& r : rows) out.push_back(r ? r->Rank : 0);
  return out;
}

TEST(DailyBoardTest, ReadsTheServicesAnswerAndNamesWhatIsWrong) {
  const DailyBoard b = DailyBoard::Parse(
      R"({"Day":"2027-01-02","Total":3,"Player":{"Rank":2,"Name":"<b>Ann</b>","Cleared":4,"Ticks":960,"Run":"a1"},)"
      R"("Entries":[{"Rank":1,"Name":"Bo","Cleared":10,"Ticks":18801,"Run":"b2"}]})");
  EXPECT_EQ(b.Day, "2027-01-02");
  EXPECT_EQ(b.Total, 3);
  ASSERT_TRUE(b.Player);
  EXPECT_EQ(b.Player->Name, "<b>Ann</b>");  // a name as typed
  ASSERT_EQ(b.Entries.size(), 1u);
  EXPECT_EQ(b.Entries[0].Ticks, 18801u);
  // A null Player is a valid answer and leaves the optional empty.
  EXPECT_FALSE(DailyBoard::Parse(R"({"Day":"2027-01-02","Total":0,"Player":null,"Entries":[]})").Player);
  try {
    DailyBoard::Parse(R"({"Entries":[{"Rank":"first"}]})");
    FAIL();
  } catch (const std::invalid_argument& e) {
    // A member of the wrong type has to be named in the error, so that a bad answer can be traced
    // to its field.
    EXPECT_NE(std::string(e.what()).find("member \"Rank\""), std::string::npos) << e.what();
  }
}

TEST(DailyBoardTest, ShowsTheTopOrTheFirstOfItAndThePlayerAmongNeighbours) {
  struct Case {
    const char* what;
    std::vector<DailyEntry> top;
    std::optional<int> player;  // its rank
    std::vector<DailyEntry> around;
    std::vector<int> rows;
  };
  // The gap takes up one of the 8 rows: for rank 15 that is four from the top, the gap, then 14,
  // 15 and 16. Rank 20 has nobody below, so the last three rows shift up to 18, 19 and 20. Rank 8
  // just fits in the plain top and needs no gap.
  const Case cases[] = {
      {"no player: the top", ranks(1, 20), std::nullopt, {}, {1, 2, 3, 4, 5, 6, 7, 8}},
      {"a player in the top", ranks(1, 20), 8, ranks(3, 13), {1, 2, 3, 4, 5, 6, 7, 8}},
      {"a player below", ranks(1, 20), 15, ranks(10, 20), {1, 2, 3, 4, 0, 14, 15, 16}},
      {"the last player", ranks(1, 20), 20, ranks(15, 20), {1, 2, 3, 4, 0, 18, 19, 20}},
      {"a short board", ranks(1, 3), std::nullopt, {}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    std::optional<DailyBoard> around;
    // The board around the player exists only when there is a player; otherwise BoardRows gets an
    // empty optional.
    if (c.player) around = DailyBoard{"2027-01-02", 20, entry(*c.player), c.around};
    EXPECT_EQ(shown(Service::BoardRows(c.top, around, 8)), c.rows) << c.what;
  }
}

TEST(DailyBoardTest, ATimeIsMinutesSecondsAndHundredths) {
  EXPECT_EQ(Service::PlayTime(0), "0:00.00");
  EXPECT_EQ(Service::PlayTime(18801), "1:18.34");  // 78.3375 s
  EXPECT_EQ(Service::PlayTime(240 * 60 * 12 + 3), "12:00.01");
}

}  // namespace
