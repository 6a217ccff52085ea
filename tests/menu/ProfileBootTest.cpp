// A registered player whose profile cannot be loaded at boot (the service down, refusing,
// answering garbage or silent; a stored value that cannot be read; the store locked) ends on a
// working menu: the information panel, no raw placeholders, the values that could be kept, a calm
// notice, and registration refused, so no new identifier goes over the stored one.
#include <sqlite3.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "../platform/net/LoopbackServer.h"
#include "MenuFixture.h"
#include "common/Constants.h"
#include "common/LocalClock.h"
#include "core/ProcessState.h"
#include "data/PlayerLoader.h"
#include "data/PlayerRecord.h"
#include "data/PlayerStatus.h"
#include "data/PlayerStore.h"
#include "data/PlayerSync.h"
#include "data/Variable.h"
#include "menu/ObjectTreeExtensions.h"
#include "menu/ProfileNoticeBar.h"
#include "net/HttpClient.h"
#include "ui/InputField.h"

namespace {
using namespace std::chrono_literals;
using DataContainer::Player;
using DataContainer::PlayerStore;
using Service::ProfileNotice;

const Guid kGuid = Guid::Parse("0a1b2c3d-4e5f-4789-abcd-ef0123456789");

class ProfileBootTest : public MenuTest {
 protected:
  // The profile of a player at level 7 with 1500 gold, as a previous run kept it.
  static void storedPlayer() {
    Player::Guid(kGuid);
    Player::Name("Zoë");
    Player::Level(7);
    Player::Gold(1500);
    Player::OwnedWeapons({"A001"});
    Player::SelectedWeapon("A001");
  }
  // Offline: the seven keys; online: the identifier and, when asked, the local copy.
  void keep(bool localCopy = true) {
    storedPlayer();
    if (Common::Variable::ConnectionType == ConnectionType::Online) {
      engine::KeyValueStore::SetString(PlayerStore::GuidKey, kGuid.ToString());
      if (localCopy)
        engine::KeyValueStore::SetString(Service::PlayerSync::LocalCopyKey, Service::PlayerRecord::Compose());
    } else {
      PlayerStore::Write();
    }
    engine::ProcessState::ResetAll();  // a new run
    engine::DataFolder::Set(process.Folder());
    LocalClock::SetNowForTesting(now);
    Service::Parameter::Get();
  }
  void online(const std::string& address) {
    Common::Variable::ConnectionType = ConnectionType::Online;
    Constants::Common::SetApiServiceAddress(address);
  }
  // The boot's load, then the menu's first frames.
  void bootAndOpenMenu() {
    const ConnectionType mode = Common::Variable::ConnectionType;
    const std::string address = Constants::Common::ApiServiceAddress();
    Service::PlayerLoader::Start();
    engine::HttpClient::Drain(10s);
    ASSERT_FALSE(Service::PlayerLoader::Busy());
    OpenMenu(2);
    Common::Variable::ConnectionType = mode;
    Constants::Common::SetApiServiceAddress(address);
  }
  // Online with the service down and no local copy: the profile cannot be loaded from anywhere.
  void bootWithoutAnyProfile(testing_http::LoopbackServer& server) {
    server.Reply(503, "down");
    online(server.Url() + "/api");
    keep(false);
    online(server.Url() + "/api");
    bootAndOpenMenu();
  }
  // The player types a name and presses the registration button, which is not even shown.
  void tryToRegister() {
    auto* input = ObjectTreeExtensions::FindNamedComponentInChildren<engine::InputField>(
        *world->Find("Panel Registration"), "Input Player Name");
    input->text("Mallory");
    manager->RegisterNewPlayer();
    world->Step();
  }
  void expectWorkingMenu(ProfileNotice notice) {
    EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Info", "Boss"}));
    EXPECT_EQ(Label("Player Name").find("{{"), std::string::npos) << Label("Player Name");
    EXPECT_EQ(Service::PlayerStatus::Notice(), notice);
    EXPECT_TRUE(Shown("Notice Bar"));
    EXPECT_EQ(Label("Notice Message"), Service::PlayerStatus::NoticeText(notice));
  }
  std::vector<std::string> copies() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(process.Folder()))
      if (e.path().filename().string().rfind("profile-unreadable-", 0) == 0) names.push_back(e.path().string());
    return names;
  }
};

TEST_F(ProfileBootTest, OnlineFailuresPlayTheLocalCopyAndKeepTheIdentifier) {
  testing_http::LoopbackServer server;
  testing_http::SilentListener silent;
  struct Case {
    const char* name;
    std::string address;
    int status;
    std::string reply;
  };
  for (const Case& c : {Case{"service down", testing_http::RefusedUrl() + "/api", 200, ""},
                        Case{"503 on the profile", server.Url() + "/api", 503, "busy"},
                        Case{"garbage reply", server.Url() + "/api", 200, "<html>oops</html>"},
                        Case{"time-out", silent.Url() + "/api", 200, ""}}) {
    SCOPED_TRACE(c.name);
    server.Reply(c.status, c.reply);
    server.ReplyTo("PUT", 503, "busy");  // the menu's saves do not get through either: still offline
    online(c.address);
    keep();
    online(c.address);
    bootAndOpenMenu();
    expectWorkingMenu(ProfileNotice::Offline);
    tryToRegister();
    EXPECT_EQ(Player::Guid(), kGuid);
    EXPECT_EQ(Player::Level(), 7);
    EXPECT_EQ(Player::Gold(), 1500);
    EXPECT_EQ(Label("Player Name"), "Zoë");
    EXPECT_EQ(engine::KeyValueStore::GetString(PlayerStore::GuidKey), kGuid.ToString());
    EXPECT_FALSE(Shown("Button Retry"));
  }
}

// With neither the service nor a local copy, the menu offers Retry and sends nothing that could
// save the initial profile over the service's record; play waits. Retry loads it once it answers.
TEST_F(ProfileBootTest, OnlineWithoutAnyProfileWaitsForRetry) {
  testing_http::LoopbackServer server;
  bootWithoutAnyProfile(server);
  expectWorkingMenu(ProfileNotice::NotLoaded);
  EXPECT_TRUE(Shown("Button Retry"));
  tryToRegister();
  manager->OpenShop();
  manager->OpenGame();
  world->Step();
  EXPECT_TRUE(engine::HttpClient::Drain(5s));
  EXPECT_EQ(world->world().CurrentScreen(), "Menu");
  EXPECT_EQ(Player::Guid(), kGuid);
  for (const auto& r : server.Requests()) EXPECT_EQ(r.Method, "GET") << r.Path;

  storedPlayer();
  server.Reply(200, Service::PlayerRecord::Compose());
  engine::ProcessState::ResetAll();
  engine::DataFolder::Set(process.Folder());
  Service::Parameter::Get();
  online(server.Url() + "/api");
  bootAndOpenMenu();
  world->FindComponent<ProfileNoticeBar>("Notice")->Retry();
  EXPECT_TRUE(engine::HttpClient::Drain(5s));
  world->Step(3);
  EXPECT_TRUE(Service::PlayerStatus::Loaded());
  EXPECT_EQ(Player::Level(), 7);
  ASSERT_NE(MenuManager::Context(), nullptr);
  EXPECT_EQ(MenuManager::Context()->Get("Level"), engine::Value(7));
  EXPECT_FALSE(Shown("Notice Bar"));
}

// Until the profile is in, what the shop and the chest would add goes nowhere: the loaded profile
// would replace it. So they wait, and the reward is still there once the profile is loaded.
TEST_F(ProfileBootTest, WhileTheProfileIsNotLoadedTheShopAndTheChestWait) {
  testing_http::LoopbackServer server;
  bootWithoutAnyProfile(server);
  ASSERT_FALSE(Service::PlayerStatus::Loaded());
  const auto rewardTime = Player::NextRewardTime();
  const int32_t gold = Player::Gold();
  manager->BuySmallGoldPackage();
  manager->CollectReward();
  world->Step();
  EXPECT_EQ(Player::Gold(), gold);
  EXPECT_EQ(Player::NextRewardTime(), rewardTime);
}

// While Retry's load is on the wire the profile is not loaded: the header shows a neutral
// placeholder and no reward badge, and panel changes and Play save nothing over the service's
// record. Once the record is in, the menu shows it.
TEST_F(ProfileBootTest, WhileRetryLoadsNothingIsSavedAndTheHeaderWaits) {
  testing_http::LoopbackServer server;
  bootWithoutAnyProfile(server);
  storedPlayer();
  server.Reply(200, Service::PlayerRecord::Compose());
  Player::Name("");
  Player::Level(0);
  Player::Gold(0);

  server.Hold();
  world->FindComponent<ProfileNoticeBar>("Notice")->Retry();
  manager->OpenShop();
  manager->OpenSettings();
  manager->OpenGame();
  world->Step();
  EXPECT_FALSE(Service::PlayerStatus::Loaded());
  EXPECT_EQ(Label("Player Name"), MenuManager::kNotLoadedPlaceholder);
  EXPECT_EQ(Label("Gold Amount"), MenuManager::kNotLoadedPlaceholder);
  EXPECT_FALSE(world->Find("Nav Reward")->FindChild("Badge")->ActiveSelf());
  EXPECT_EQ(Label("Notice Message"), "Loading your saved game\xE2\x80\xA6");

  server.Release();
  EXPECT_TRUE(engine::HttpClient::Drain(5s));
  world->Step(3);
  EXPECT_TRUE(Service::PlayerStatus::Loaded());
  EXPECT_EQ(world->world().CurrentScreen(), "Menu");
  EXPECT_EQ(Player::Level(), 7);
  EXPECT_EQ(Label("Player Name"), "Zoë");
  // The reopened menu may save the loaded profile; nothing ever carried the start-up one.
  for (const auto& r : server.Requests()) {
    if (r.Method == "GET") continue;
    const auto saved = nlohmann::json::parse(r.Body);
    EXPECT_EQ(saved["Level"], 7) << r.Body;
    EXPECT_EQ(saved["Name"], "Zoë") << r.Body;
  }
}

TEST_F(ProfileBootTest, OfflineUnreadableValuesAreCopiedAndTheRestPlayed) {
  struct Case {
    const char* name;
    std::string key, sql;
    int32_t gold;  // what the menu shows: the stored gold, or 0 where it could not be read
  };
  for (const Case& c : {Case{"unreadable identifier", PlayerStore::GuidKey, "'not-a-guid'", 1500},
                        Case{"unreadable integer", std::string("DataContainer.Player.Gold"), "'lots'", 0},
                        Case{"gold beyond 32 bits", std::string("DataContainer.Player.Gold"), "3000000000", 0}}) {
    SCOPED_TRACE(c.name);
    keep();
    engine::KeyValueStore::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((process.Folder() / "prefs.db").c_str(), &db), SQLITE_OK);
    const std::string sql = "UPDATE prefs SET value = " + c.sql + " WHERE key = '" + c.key + "'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const size_t copiesBefore = copies().size();

    bootAndOpenMenu();
    expectWorkingMenu(ProfileNotice::StoreUnreadable);
    EXPECT_EQ(copies().size(), copiesBefore + 1);
    const Guid guid = Player::Guid();
    EXPECT_FALSE(guid.IsEmpty());
    tryToRegister();
    EXPECT_EQ(Player::Guid(), guid);
    EXPECT_EQ(Player::Name(), "Zoë");
    EXPECT_EQ(engine::KeyValueStore::GetInt(std::string("DataContainer.Player.Level")), 7);
    EXPECT_EQ(engine::KeyValueStore::GetInt(std::string("DataContainer.Player.Gold")), c.gold);
    EXPECT_EQ(engine::KeyValueStore::GetString(PlayerStore::GuidKey), guid.ToString());
  }
}

// Online the identifier is the only key to the account: one that cannot be read is copied and
// kept, and no new one is made or registered over it.
TEST_F(ProfileBootTest, OnlineUnreadableIdentifierIsCopiedAndKept) {
  testing_http::LoopbackServer server;
  online(server.Url() + "/api");
  keep();
  engine::KeyValueStore::SetString(PlayerStore::GuidKey, "not-a-guid");
  online(server.Url() + "/api");
  bootAndOpenMenu();
  expectWorkingMenu(ProfileNotice::StoreUnreadable);
  EXPECT_EQ(copies().size(), 1u);
  tryToRegister();
  EXPECT_TRUE(engine::HttpClient::Drain(5s));
  EXPECT_EQ(engine::KeyValueStore::GetString(PlayerStore::GuidKey), "not-a-guid");
  EXPECT_TRUE(server.Requests().empty());
}

// A store another process holds locked past the store's 2 s wait: nothing could be read, so
// nothing is saved and registration is not offered; the stored record is untouched once free.
TEST_F(ProfileBootTest, OfflineLockedStoreSavesNothing) {
  keep();
  engine::KeyValueStore::Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((process.Folder() / "prefs.db").c_str(), &db), SQLITE_OK);
  // An exclusive locking mode holds even the readers of a WAL store out.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  bootAndOpenMenu();
  expectWorkingMenu(ProfileNotice::NotLoaded);
  tryToRegister();
  EXPECT_TRUE(Player::Guid().IsEmpty());
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  engine::KeyValueStore::Close();
  EXPECT_EQ(engine::KeyValueStore::GetString(PlayerStore::GuidKey), kGuid.ToString());
  EXPECT_EQ(engine::KeyValueStore::GetInt(std::string("DataContainer.Player.Level")), 7);
  EXPECT_EQ(engine::KeyValueStore::GetString(std::string("DataContainer.Player.Name")), "Zoë");
}

// Profile values stored without their identifier are copied before registration saves over them.
TEST_F(ProfileBootTest, ValuesWithoutAnIdentifierAreCopiedBeforeRegistration) {
  keep();
  engine::KeyValueStore::DeleteKey(PlayerStore::GuidKey);
  bootAndOpenMenu();
  EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Registration"}));
  ASSERT_EQ(copies().size(), 1u);
  auto json = nlohmann::json::parse(std::ifstream(copies()[0]));
  EXPECT_EQ(json["Values"][std::string("DataContainer.Player.Level")], 7);
  EXPECT_EQ(json["Values"][std::string("DataContainer.Player.Gold")], 1500);
}

}  // namespace
