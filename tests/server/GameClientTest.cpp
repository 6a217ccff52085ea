// The game's own online client against the service: registration, saves and a later load of the
// profile, and the parameters the menu reads, each through real HTTP on loopback, once per store.
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "common/Constants.h"
#include "core/Log.h"
#include "core/ProcessState.h"
#include "data/ParameterService.h"
#include "data/Parameters.h"
#include "data/Player.h"
#include "data/PlayerService.h"
#include "data/PlayerSync.h"
#include "data/Variable.h"
#include "net/Http.h"
#include "net/HttpClient.h"
#include "record/DateTime.h"
#include "record/Guid.h"
#include "store/DataFolder.h"
#include "support/TempFolder.h"

namespace servertest {
namespace {

using DataContainer::Player;

class GameClientTest : public ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    if (IsSkipped()) return;
    _dataFolder = MakeTempFolder("gapstrike-game-client");
    goOnline();
  }
  void TearDown() override {
    engine::ProcessState::ResetAll();
    if (!_dataFolder.empty()) std::filesystem::remove_all(_dataFolder);
    ServerFixture::TearDown();
  }

  // A fresh game process pointed at the service, with its own store (the online mode keeps its
  // local copy and pending saves there).
  void goOnline() {
    engine::ProcessState::ResetAll();
    engine::DataFolder::Set(_dataFolder);
    Common::Variable::ConnectionType = ConnectionType::Online;
    Constants::Common::SetApiServiceAddress(BaseUrl());
  }
  // Online saves go out without holding the caller: waits until they have been answered.
  static void sent() { EXPECT_TRUE(engine::HttpClient::Drain(std::chrono::seconds(5))); }
  std::filesystem::path _dataFolder;

  // What registration sets before it calls Service::Player::Add.
  ::Guid registerPlayer() {
    ::Guid guid = ::Guid::NewGuid();
    Player::Guid(guid);
    Player::Name("Zoë");
    Player::OwnedWeapons({"A001"});
    Player::SelectedWeapon("A001");
    Player::NextRewardTime(DateTime(2026, 12, 23, 14, 7, 45));
    Service::Player::Add();
    sent();
    return guid;
  }

  static long refusal(const std::function<void()>& call) {
    try {
      call();
    } catch (const engine::HttpError& e) {
      return e.Status();
    }
    return 0;
  }
  // The status the service answered the last online save with, as the log tells it.
  static bool saveRefused(long status) {
    sent();
    for (const std::string& line : engine::Log::Lines())
      if (line.find("Saving the profile on the service failed") != std::string::npos &&
          line.find("error status " + std::to_string(status)) != std::string::npos)
        return true;
    return false;
  }
};

TEST_P(GameClientTest, RegisteredProfileIsSavedAndLoadedInALaterRun) {
  ::Guid guid = registerPlayer();
  Player::Level(3);
  Player::Gold(57);
  Player::OwnedWeapons().push_back("B002");
  Player::SelectedWeapon("B002");
  Player::NextRewardTime(DateTime(2026, 12, 23, 18, 7, 45));
  Service::Player::Update();
  sent();

  auto stored = Get("/api/player/byguid/" + guid.ToString());
  ASSERT_TRUE(stored);
  EXPECT_EQ(nlohmann::json::parse(stored->body), (nlohmann::json{{"Gold", 57},
                                                                 {"Guid", guid.ToString()},
                                                                 {"Level", 3},
                                                                 {"Name", "Zoë"},
                                                                 {"NextRewardTime", "2026-12-23T18:07:45"},
                                                                 {"OwnedWeapons", {"A001", "B002"}},
                                                                 {"Revision", 2},
                                                                 {"SelectedWeapon", "B002"}}));

  Restart();
  goOnline();
  Service::Player::Get(guid);
  EXPECT_EQ(Player::Guid(), guid);
  EXPECT_EQ(Player::Name(), "Zoë");
  EXPECT_EQ(Player::Level(), 3);
  EXPECT_EQ(Player::Gold(), 57);
  EXPECT_EQ(Player::OwnedWeapons(), (std::vector<std::string>{"A001", "B002"}));
  EXPECT_EQ(Player::SelectedWeapon(), std::optional<std::string>("B002"));
  EXPECT_TRUE(Player::NextRewardTime() == DateTime(2026, 12, 23, 18, 7, 45));
}

TEST_P(GameClientTest, ParametersTheMenuReadsComeFromTheService) {
  Service::Parameter::Get();
  EXPECT_EQ(DataContainer::Parameters::Values.size(), 6u);
  DataContainer::Parameter xlarge = DataContainer::Parameters::Get("Menu.Shop.Sell", "XLarge");
  EXPECT_EQ(xlarge.Value, "1001");
  EXPECT_EQ(xlarge.Detail1, "9.99");
  EXPECT_EQ(DataContainer::Parameters::Get("Menu.Shop.Sell", "Small").Detail1, "0.99");
  EXPECT_EQ(DataContainer::Parameters::Get("Menu.Reward", "Amount").Value, "51");
  EXPECT_EQ(DataContainer::Parameters::Get("Menu.Reward", "Frequency").Value, "4");
}

// The refusals reach the game (a load as the call's error, a save in the log, kept pending) and
// leave its profile as it was.
TEST_P(GameClientTest, RefusalsReachTheGameAsErrorStatuses) {
  ::Guid guid = registerPlayer();

  goOnline();  // a save of a player the service does not know
  engine::Log::Clear();
  Player::Guid(::Guid::NewGuid());
  Service::Player::Update();
  EXPECT_TRUE(saveRefused(404));
  EXPECT_TRUE(Service::PlayerSync::HasPending());

  goOnline();
  Player::Gold(5);
  ::Guid unknown = ::Guid::NewGuid();
  EXPECT_EQ(refusal([&] { Service::Player::Get(unknown); }), 404);
  EXPECT_EQ(Player::Gold(), 5);
  EXPECT_TRUE(Player::Guid().IsEmpty());

  Service::Player::Get(guid);
  EXPECT_EQ(Player::Name(), "Zoë");
}

INSTANTIATE_TEST_SUITE_P(Stores, GameClientTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres), StoreName);

}  // namespace
}  // namespace servertest
