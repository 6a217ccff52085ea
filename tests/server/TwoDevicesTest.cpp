// One player on two devices (two data folders, one identifier) against the service, once per
// store: both play while the service is down, then come back in either order. Neither device's
// progress replaces the other's: the service ends with the higher level, both devices' earnings
// and every weapon either bought. A transfer code moves the player to a device that has none.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "../platform/net/LoopbackServer.h"
#include "ServerFixture.h"
#include "common/Constants.h"
#include "common/TransferCode.h"
#include "core/ProcessState.h"
#include "data/Player.h"
#include "data/PlayerLoader.h"
#include "data/PlayerService.h"
#include "data/PlayerStatus.h"
#include "data/PlayerStore.h"
#include "data/PlayerSync.h"
#include "data/Variable.h"
#include "net/HttpClient.h"
#include "record/Guid.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/TempFolder.h"

namespace servertest {
namespace {

using DataContainer::Player;
using namespace std::chrono_literals;

class TwoDevicesTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    if (IsSkipped()) return;
    _root = MakeTempFolder("gapstrike-two-devices");
  }
  void TearDown() override {
    engine::KeyValueStore::Close();
    engine::ProcessState::ResetAll();
    if (!_root.empty()) std::filesystem::remove_all(_root);
    ServerFixture::TearDown();
  }

  // A run of the game on the device `name`, its boot's load done; `up`: the service answers.
  void start(const std::string& name, bool up) {
    engine::KeyValueStore::Close();
    engine::ProcessState::ResetAll();
    engine::DataFolder::Set(_root / name);
    Common::Variable::ConnectionType = ConnectionType::Online;
    Constants::Common::SetApiServiceAddress(up ? BaseUrl() : testing_http::RefusedUrl() + "/api");
    Service::PlayerLoader::Start();
    ASSERT_TRUE(engine::HttpClient::Drain(10s));
    ASSERT_TRUE(Service::PlayerStatus::Loaded());
  }
  // The player, registered on the first device and opened on the second with the same identifier.
  std::string registerOnBoth() {
    start("a", true);
    Player::Guid(::Guid::NewGuid());
    Player::Name("Zoë");
    Player::Level(2);
    Player::Gold(100);
    Player::OwnedWeapons({"A001"});
    Player::SelectedWeapon("A001");
    Service::Player::Add();
    engine::KeyValueStore::SetString(DataContainer::PlayerStore::GuidKey, Player::Guid().ToString());
    EXPECT_TRUE(engine::HttpClient::Drain(5s));
    const std::string guid = Player::Guid().ToString();
    engine::KeyValueStore::Close();
    engine::DataFolder::Set(_root / "b");
    engine::KeyValueStore::SetString(DataContainer::PlayerStore::GuidKey, guid);
    start("b", true);
    EXPECT_EQ(Player::Level(), 2);
    return guid;
  }
  // A run while the service is down: levels and gold gained, a weapon bought; the save stays pending.
  void playOffline(const std::string& device, int32_t level, int32_t earned, const std::string& weapon) {
    start(device, false);
    Player::Level(level);
    Player::Gold(Player::Gold() + earned);
    Player::OwnedWeapons().push_back(weapon);
    Service::Player::Update();
    EXPECT_TRUE(engine::HttpClient::Drain(5s));
    EXPECT_TRUE(Service::PlayerSync::HasPending());
  }

  std::filesystem::path _root;
};

TEST_P(TwoDevicesTest, PlayingOfflineOnBothKeepsTheProgressOfEachInEitherOrder) {
  for (const std::vector<std::string>& order : {std::vector<std::string>{"a", "b"}, {"b", "a"}}) {
    SCOPED_TRACE(order[0] + " comes back first");
    std::filesystem::remove_all(_root);
    const std::string guid = registerOnBoth();
    playOffline("a", 6, 50, "A002");
    playOffline("b", 3, 30, "A003");
    for (const std::string& device : order) {
      start(device, true);
      EXPECT_FALSE(Service::PlayerSync::HasPending());
    }
    auto stored = Get("/api/player/byguid/" + guid);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->status, 200);
    const nlohmann::json record = nlohmann::json::parse(stored->body);
    EXPECT_EQ(record["Level"], 6);
    EXPECT_EQ(record["Gold"], 100 + 50 + 30);
    std::vector<std::string> weapons = record["OwnedWeapons"];
    std::sort(weapons.begin(), weapons.end());
    EXPECT_EQ(weapons, (std::vector<std::string>{"A001", "A002", "A003"})) << record.dump();
    EXPECT_EQ(record["Name"], "Zoë");
    // The device that came back last plays the merged profile too.
    EXPECT_EQ(Player::Level(), 6);
    EXPECT_EQ(Player::Gold(), 180);
  }
}

// The transfer code moves the player to a device that has none (a new one, or one whose storage
// was cleared); a code the service does not know, or a device with progress still to send,
// changes nothing.
TEST_P(TwoDevicesTest, TheTransferCodeMovesThePlayerToAnotherDevice) {
  start("a", true);
  Player::Guid(::Guid::NewGuid());
  Player::Name("Zoë");
  Player::Level(5);
  Player::Gold(321);
  Player::OwnedWeapons({"A001", "A002"});
  Player::SelectedWeapon("A002");
  Service::Player::Add();
  ASSERT_TRUE(engine::HttpClient::Drain(5s));
  const std::string code = TransferCode::Encode(Player::Guid());
  const ::Guid guid = Player::Guid();

  start("b", true);  // nothing stored: a new device
  std::optional<std::string> refusal;
  const auto transfer = [&](const std::string& typed) {
    refusal.reset();
    Service::PlayerLoader::StartFor(TransferCode::Decode(typed), [&](const std::string& r) { refusal = r; });
    EXPECT_TRUE(engine::HttpClient::Drain(10s));
  };
  transfer(TransferCode::Encode(::Guid::NewGuid()));
  EXPECT_EQ(refusal, "the service has no player with this code");
  EXPECT_FALSE(engine::KeyValueStore::HasKey(DataContainer::PlayerStore::GuidKey));
  EXPECT_TRUE(Player::Guid().IsEmpty());

  transfer(code);
  EXPECT_EQ(refusal, "");
  EXPECT_TRUE(Service::PlayerStatus::Loaded());
  EXPECT_EQ(Player::Guid(), guid);
  EXPECT_EQ(Player::Name(), "Zoë");
  EXPECT_EQ(Player::Level(), 5);
  EXPECT_EQ(Player::Gold(), 321);
  EXPECT_EQ(Player::SelectedWeapon(), std::optional<std::string>("A002"));
  EXPECT_EQ(engine::KeyValueStore::GetString(DataContainer::PlayerStore::GuidKey), guid.ToString());

  start("b", true);  // the next run of that device plays the player too
  EXPECT_EQ(Player::Level(), 5);
  Constants::Common::SetApiServiceAddress(testing_http::RefusedUrl() + "/api");
  Player::Level(6);
  Service::Player::Update();  // not sent: the service is down
  EXPECT_TRUE(engine::HttpClient::Drain(5s));
  transfer(TransferCode::Encode(::Guid::NewGuid()));
  EXPECT_EQ(refusal, "this device's progress has not reached the service yet; try again online");
  EXPECT_EQ(Player::Guid(), guid);
}

INSTANTIATE_TEST_SUITE_P(Stores, TwoDevicesTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace servertest
