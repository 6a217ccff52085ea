// The daily attempts against a real server on loopback, kept in a real store: an attempt the
// service counts is dropped from the store with its rank kept for the end panel; one it cannot
// take now stays pending (in the store) and goes again, also at the next start; one it refuses
// for good, or one past its day, is dropped with a line in the log; of a day's attempts only the
// best waits; the offline mode keeps them without sending.
#include "data/DailySubmissions.h"

#include <nlohmann/json.hpp>

#include "../platform/net/LoopbackServer.h"
#include "DataTestFixture.h"
#include "common/Constants.h"
#include "core/Testing.h"
#include "data/Variable.h"
#include "game/DailyEndPanel.h"
#include "net/HttpClient.h"
#include "record/DayText.h"

namespace {
using Service::DailyResult;
using Service::DailySubmissions;
using namespace std::chrono_literals;

const Guid kGuid = Guid::Parse("0a1b2c3d-4e5f-4789-abcd-ef0123456789");
const std::string kToday = record::DayText::Format(record::DayText::Today());

std::string replay(int cleared, uint64_t ticks, const std::string& day = kToday) {
  return nlohmann::json{{"daily", day}, {"cleared", cleared}, {"ticks", ticks}, {"outcome", "game over"}}.dump();
}

class DailySubmissionsTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    engine::Log::SetEcho(false);
    start(ConnectionType::Online);
  }
  // A new run of the game: fresh process state, the same store and service.
  void start(ConnectionType mode) {
    engine::KeyValueStore::Close();
    engine::ProcessState::ResetAll();
    engine::DataFolder::Set(_folder);
    Common::Variable::ConnectionType = mode;
    Constants::Common::SetApiServiceAddress(_server.Url() + "/api");
  }
  // The attempts the service was sent: their "cleared" and "ticks".
  std::vector<std::pair<int, int>> sent() {
    std::vector<std::pair<int, int>> scores;
    for (const auto& r : _server.Requests()) {
      EXPECT_EQ(r.Path, "/api/daily/" + kToday + "/runs");
      const auto body = nlohmann::json::parse(r.Body);
      EXPECT_EQ(body["Guid"], kGuid.ToString());
      scores.emplace_back(body["Replay"]["cleared"].get<int>(), body["Replay"]["ticks"].get<int>());
    }
    return scores;
  }
  bool answered() { return engine::HttpClient::Drain(10s); }
  bool stored() { return engine::KeyValueStore::HasKey(DailySubmissions::PendingKey); }

  testing_http::LoopbackServer _server;
  engine::testing::TestWorld _world;  // delivers the replies and runs the retries
};

TEST_F(DailySubmissionsTest, ACountedAttemptLeavesTheStoreAndItsRankIsKept) {
  _server.Reply(200, R"({"Cleared":3,"Ticks":900,"Rank":2,"Best":true,"Total":7})");
  DailySubmissions::Submit(kToday, kGuid, replay(3, 900));
  EXPECT_EQ(DailySubmissions::Last().State, DailyResult::Status::Sending);
  ASSERT_TRUE(answered());
  const DailyResult& last = DailySubmissions::Last();
  EXPECT_EQ(last.State, DailyResult::Status::Accepted);
  EXPECT_EQ(last.Rank, 2);
  EXPECT_EQ(last.Total, 7);
  EXPECT_EQ(DailyEndPanel::ResultText(last), "Rank 2 of 7 today.");
  EXPECT_FALSE(stored());
  EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{3, 900}}));
}

TEST_F(DailySubmissionsTest, AnAttemptTheServiceCannotTakeNowGoesAgainAndAtTheNextStart) {
  _server.Reply(503, "busy");
  DailySubmissions::Submit(kToday, kGuid, replay(2, 500));
  ASSERT_TRUE(answered());
  EXPECT_EQ(DailySubmissions::Last().State, DailyResult::Status::Waiting);
  EXPECT_EQ(DailyEndPanel::ResultText(DailySubmissions::Last()), "Not sent yet: the service is busy.");
  EXPECT_TRUE(stored());

  start(ConnectionType::Online);  // quit; the next start
  _server.Reply(200, R"({"Cleared":2,"Ticks":500,"Rank":1,"Best":true,"Total":1})");
  DailySubmissions::SendPending();
  ASSERT_TRUE(answered());
  EXPECT_FALSE(DailySubmissions::HasPending());
  EXPECT_FALSE(stored());
  EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{2, 500}, {2, 500}}));
}

TEST_F(DailySubmissionsTest, ARefusedAttemptIsDroppedWithALine) {
  _server.Reply(400, "the replay claims game over, cleared 2; played again it comes to game over, cleared 1");
  DailySubmissions::Submit(kToday, kGuid, replay(2, 500));
  ASSERT_TRUE(answered());
  EXPECT_EQ(DailySubmissions::Last().State, DailyResult::Status::Refused);
  EXPECT_FALSE(stored());
  EXPECT_NE(engine::Log::Lines().back().find("was refused by the service (the replay claims"), std::string::npos)
      << engine::Log::Lines().back();
}

// Offline, the day's attempts wait: only the best of them (more levels, then fewer ticks).
TEST_F(DailySubmissionsTest, OfflineOnlyTheDaysBestWaitsAndGoesOnceOnline) {
  start(ConnectionType::Offline);
  const std::pair<int, uint64_t> attempts[] = {{1, 300}, {3, 900}, {3, 950}, {2, 100}, {3, 800}};
  for (const auto& [cleared, ticks] : attempts) DailySubmissions::Submit(kToday, kGuid, replay(cleared, ticks));
  EXPECT_EQ(DailySubmissions::Last().State, DailyResult::Status::Waiting);
  EXPECT_EQ(DailyEndPanel::ResultText(DailySubmissions::Last()), "Not sent yet: the board needs the online mode.");
  EXPECT_TRUE(_server.Requests().empty());

  start(ConnectionType::Online);
  _server.Reply(200, R"({"Cleared":3,"Ticks":800,"Rank":1,"Best":true,"Total":1})");
  DailySubmissions::SendPending();
  ASSERT_TRUE(answered());
  EXPECT_EQ(sent(), (std::vector<std::pair<int, int>>{{3, 800}}));
}

TEST_F(DailySubmissionsTest, AnAttemptPastItsDayIsDroppedUnsent) {
  start(ConnectionType::Offline);
  const std::string old = record::DayText::Format(record::DayText::Today() - 2);
  DailySubmissions::Submit(old, kGuid, replay(1, 300, old));
  start(ConnectionType::Online);
  DailySubmissions::SendPending();
  ASSERT_TRUE(answered());
  EXPECT_TRUE(_server.Requests().empty());
  EXPECT_FALSE(stored());
  EXPECT_NE(engine::Log::Lines().back().find("its day is over: it is dropped"), std::string::npos);
}

}  // namespace
