// The online mode's saves against a real server on loopback: a failing save stays pending and is
// sent again with back-off, the latest profile wins, a pending save goes before the next start's
// load, a refused add becomes an update, and the quit's last try is bounded.
#include "data/PlayerSync.h"

#include <nlohmann/json.hpp>

#include "../platform/net/LoopbackServer.h"
#include "DataTestFixture.h"
#include "common/Constants.h"
#include "core/Testing.h"
#include "data/Player.h"
#include "data/PlayerRecord.h"
#include "data/PlayerService.h"
#include "data/Variable.h"
#include "net/HttpClient.h"

namespace {
using DataContainer::Player;
using Service::PlayerSync;
using namespace std::chrono_literals;

const Guid kGuid = Guid::Parse("0a1b2c3d-4e5f-4789-abcd-ef0123456789");

class PlayerSyncTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    engine::Log::SetEcho(false);
    online();
  }
  // A new run of the game: fresh process state, the same store and service.
  void online() {
    engine::ProcessState::ResetAll();
    engine::DataFolder::Set(_folder);
    Common::Variable::ConnectionType = ConnectionType::Online;
    Constants::Common::SetApiServiceAddress(_server.Url() + "/api");
    Player::Guid(kGuid);
    Player::Name("Zoë");
  }
  void save(int32_t level) {
    Player::Level(level);
    Service::Player::Update();
  }
  // The levels of the saves the service received, in order.
  std::vector<int> savedLevels() {
    std::vector<int> levels;
    for (const auto& r : _server.Requests())
      if (r.Method != "GET") levels.push_back(nlohmann::json::parse(r.Body)["Level"].get<int>());
    return levels;
  }
  // Frames until the pending save has gone out (its back-off runs out, the world sends it again).
  bool sent() {
    return _world.StepUntil([] { return !PlayerSync::HasPending(); });
  }
  // The player's record at `level`, as the service or the local copy holds it.
  static std::string recordAt(int32_t level, const Guid& guid = kGuid, std::optional<int64_t> revision = {}) {
    Service::PlayerValues v = Service::PlayerRecord::Current();
    v.Guid = guid;
    v.Level = level;
    v.Revision = revision;
    return Service::PlayerRecord::Compose(v);
  }
  std::optional<PlayerSync::LoadResult> load() {
    std::optional<PlayerSync::LoadResult> result;
    PlayerSync::Load(kGuid, [&](PlayerSync::LoadResult r) { result = r; });
    EXPECT_TRUE(engine::HttpClient::Drain(10s));
    return result;
  }
  testing_http::LoopbackServer _server;
  engine::testing::TestWorld _world;  // delivers the replies and runs the retries
};

TEST_F(PlayerSyncTest, AFailedSaveStaysPendingAndTheLatestIsSentOnceTheServiceIsBack) {
  _server.Reply(503, "down");
  save(5);
  ASSERT_TRUE(engine::HttpClient::Drain(5s));
  EXPECT_TRUE(PlayerSync::HasPending());
  save(6);  // during the back-off: replaces the pending save, nothing is sent yet
  save(7);
  EXPECT_EQ(savedLevels(), std::vector<int>{5});
  EXPECT_EQ(nlohmann::json::parse(engine::KeyValueStore::GetString(PlayerSync::LocalCopyKey))["Level"], 7);

  _server.Reply(200, "");
  EXPECT_TRUE(sent());
  EXPECT_EQ(savedLevels(), (std::vector<int>{5, 7}));
  EXPECT_FALSE(engine::KeyValueStore::HasKey(PlayerSync::PendingKey));
  EXPECT_EQ(engine::Log::Lines(),
            (std::vector<std::string>{engine::Log::Lines().front(), "The profile is saved on the service again"}));
}

// A save still pending when the game quits is sent at the next start, before the profile is
// loaded, so the load gives back what was saved last.
TEST_F(PlayerSyncTest, APendingSaveGoesBeforeTheNextStartsLoad) {
  _server.Reply(503, "down");
  save(25);
  EXPECT_FALSE(PlayerSync::Flush(2s));  // the quit's last try fails too: it stays pending

  online();
  Player::Level(0);
  _server.Reply(200, "");
  std::optional<PlayerSync::LoadResult> result;
  PlayerSync::Load(kGuid, [&](PlayerSync::LoadResult r) { result = r; });
  ASSERT_TRUE(engine::HttpClient::Drain(10s));
  auto requests = _server.Requests();
  ASSERT_EQ(requests.size(), 3u);  // the save that failed, then at the next start: the save, the load
  EXPECT_EQ(requests[1].Method, "PUT");
  EXPECT_EQ(requests[2].Method, "GET");
  EXPECT_EQ(savedLevels(), (std::vector<int>{25, 25}));
  EXPECT_EQ(result, PlayerSync::LoadResult::FromLocalCopy);  // the reply "" is no record: the copy is played
  EXPECT_EQ(Player::Level(), 25);
  EXPECT_FALSE(PlayerSync::HasPending());
}

TEST_F(PlayerSyncTest, ARefusedAddOfAKnownPlayerBecomesAnUpdate) {
  testing_http::LoopbackServer known;
  Constants::Common::SetApiServiceAddress(known.Url() + "/api");
  known.Reply(409, "a player with this GUID already exists");
  Service::Player::Add();
  _world.StepUntil([&] { return known.Requests().size() >= 2; });
  auto requests = known.Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[1].Method, "PUT");
}

// The quit's last try waits no longer than its limit for a silent service, and the save stays
// pending in the store for the next start.
TEST_F(PlayerSyncTest, TheLastTryAtQuitIsBounded) {
  testing_http::SilentListener silent;
  Constants::Common::SetApiServiceAddress(silent.Url() + "/api");
  save(9);
  EXPECT_FALSE(PlayerSync::Flush(200ms));
  EXPECT_TRUE(engine::KeyValueStore::HasKey(PlayerSync::PendingKey));
}

// A reply that carries another player's record is refused, on a load and on a refused save: the
// device keeps its own identifier and profile, and its save stays pending.
TEST_F(PlayerSyncTest, AReplyForAnotherPlayerIsRefused) {
  const Guid other = Guid::Parse("ffffffff-4e5f-4789-abcd-ef0123456789");
  engine::KeyValueStore::SetString(PlayerSync::LocalCopyKey, recordAt(7));
  _server.Reply(200, recordAt(40, other, 3));
  EXPECT_EQ(load(), PlayerSync::LoadResult::FromLocalCopy);
  EXPECT_EQ(Player::Guid(), kGuid);
  EXPECT_EQ(Player::Level(), 7);
  EXPECT_TRUE(
      engine::Log::Contains("Loading the profile from the service failed: the reply is the record of another "
                            "player (ffffffff-...), not of 0a1b2c3d-..."));

  _server.Reply(409, recordAt(40, other, 3));
  save(8);
  ASSERT_TRUE(engine::HttpClient::Drain(5s));
  EXPECT_TRUE(PlayerSync::HasPending());
  EXPECT_EQ(Player::Guid(), kGuid);
  EXPECT_EQ(Player::Level(), 8);
}

// A service record behind what this device last had (a level lower than its local copy) does not
// replace the progress silently: the higher level is played and sent, on the service's revision.
TEST_F(PlayerSyncTest, AServiceRecordBehindTheLocalCopyIsMergedAndSent) {
  engine::KeyValueStore::SetString(PlayerSync::LocalCopyKey, recordAt(9));
  engine::KeyValueStore::SetString(PlayerSync::BaseKey, recordAt(9, kGuid, 5));
  _server.Reply(200, recordAt(4, kGuid, 2));
  EXPECT_EQ(load(), PlayerSync::LoadResult::FromService);
  EXPECT_EQ(Player::Level(), 9);
  ASSERT_TRUE(engine::HttpClient::Drain(5s));
  const auto requests = _server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].Method, "PUT");
  const auto sent = nlohmann::json::parse(requests[1].Body);
  EXPECT_EQ(sent["Level"], 9);
  EXPECT_EQ(sent["Revision"], 2);
}

}  // namespace
