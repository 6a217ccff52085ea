// Service::Player in its three connection modes: the key-value store (Offline), the canned record
// (Debug) and real HTTP against a server on loopback (Online), with the failures of each.
#include "data/PlayerService.h"

#include <nlohmann/json.hpp>

#include "../platform/net/LoopbackServer.h"
#include "DataTestFixture.h"
#include "common/Constants.h"
#include "core/Log.h"
#include "data/Player.h"
#include "data/PlayerStore.h"
#include "data/PlayerSync.h"
#include "data/Variable.h"
#include "net/Http.h"
#include "net/HttpClient.h"

namespace {
using DataContainer::Player;
using engine::HttpError;
using engine::HttpErrorKind;
using engine::KeyValueStore;
using namespace std::chrono_literals;

// A fixed identifier lets the request paths and bodies be compared as literal text.
const Guid kGuid = Guid::Parse("0a1b2c3d-4e5f-4789-abcd-ef0123456789");

// The seven profile properties at one moment.
struct Profile {
  Guid guid;
  std::string name;
  int32_t level, gold;
  std::vector<std::string> owned;
  std::optional<std::string> selected;
  DateTime next;
  // Memberwise comparison lets one check cover the whole profile.
  bool operator==(const Profile&) const = default;
  // The values are copied, so later changes to Player do not reach a snapshot. Their order must
  // follow the members above: level and gold share a type, so swapping them would still compile.
  static Profile Now() {
    return {Player::Guid(),         Player::Name(),           Player::Level(),         Player::Gold(),
            Player::OwnedWeapons(), Player::SelectedWeapon(), Player::NextRewardTime()};
  }
};

// This fills the profile in memory only; nothing reaches the store or the service until one of the
// service calls saves it.
void registerPlayer() {
  Player::Guid(kGuid);
  Player::Name("Zoë");
  Player::Level(12);
  Player::Gold(345);
  Player::OwnedWeapons({"A001", "C003"});
  Player::SelectedWeapon("C003");
  // The 45.5 seconds reveal what each format drops: the store gives back 14:07:00, the online
  // record 14:07:45.
  Player::NextRewardTime(DateTime(2024, 3, 5, 14, 7, 45, 500));
}

// These are the keys of the offline form. The online mode's local copy and pending mark use other
// keys and do not count here.
bool storeHasAnyProfileKey() {
  for (const char* k : {"DataContainer.Player.Name", "DataContainer.Player.Gold", "DataContainer.Player.Guid",
                        "DataContainer.Player.Level", "DataContainer.Player.NextRewardTime",
                        "DataContainer.Player.SelectedWeapon", "DataContainer.Player.OwnedWeapons"})
    if (KeyValueStore::HasKey(k)) return true;
  return false;
}

void mode(ConnectionType type) { Common::Variable::ConnectionType = type; }

class PlayerServiceTest : public DataTest {
 protected:
  // This imitates a restart: the state in memory is cleared, while the files in the same data
  // folder remain to be loaded. A test that needs another mode or address must set it again
  // afterwards.
  void resetProcess() {
    engine::ProcessState::ResetAll();
    engine::DataFolder::Set(_folder);
  }
};

TEST_F(PlayerServiceTest, OfflineSaveThenLoadGivesBackTheProfileFromTheStore) {
  // The loop below never sets a mode, so it depends on Offline being the initial one, also after
  // each reset.
  EXPECT_EQ(Common::Variable::ConnectionType, ConnectionType::Offline);
  for (auto save : {&Service::Player::Add, &Service::Player::Update}) {
    resetProcess();
    registerPlayer();
    const Profile saved = Profile::Now();
    save();
    // Without this second reset the values would still be in memory, and the load would prove
    // nothing.
    resetProcess();
    Service::Player::Get(Guid::NewGuid());  // the argument is not used: the identifier comes from the store
    Profile expected = saved;
    // The store's date text stops at minutes, so 14:07:45.500 comes back as 14:07:00.
    expected.next = DateTime(2024, 3, 5, 14, 7, 0);
    EXPECT_EQ(Profile::Now(), expected);
  }
}

TEST_F(PlayerServiceTest, DebugLoadsTheCannedRecordAndSavesLikeOffline) {
  registerPlayer();
  Service::Player::Update();  // Offline
  // The text is taken now because the saves in Debug mode overwrite the same key further down.
  const auto offline = KeyValueStore::GetString("DataContainer.Player.OwnedWeapons");

  mode(ConnectionType::Debug);
  // The extra weapon must vanish with the load, which shows that the canned list replaces the one
  // in memory.
  Player::OwnedWeapons().push_back("B002");
  Service::Player::Get(kGuid);
  EXPECT_EQ(
      Profile::Now(),
      (Profile{Guid::Parse(Service::Player::DebugGuid), "Debug", 45, 1442, {"A001"}, "A001", DateTime::MinValue()}));
  EXPECT_EQ(KeyValueStore::GetString("DataContainer.Player.Name"), "Zoë");  // loading wrote nothing

  for (auto save : {&Service::Player::Add, &Service::Player::Update}) {
    // The stored name is spoiled before each save; otherwise the second save could pass on what
    // the first one wrote.
    KeyValueStore::SetString("DataContainer.Player.Name", "other");
    save();
    EXPECT_EQ(KeyValueStore::GetString("DataContainer.Player.Name"), "Debug");
    EXPECT_EQ(KeyValueStore::GetInt("DataContainer.Player.Gold"), 1442);
    // Just the first 16 characters, date, hour and minute, are compared; what follows them is left
    // open.
    EXPECT_EQ(KeyValueStore::GetString("DataContainer.Player.NextRewardTime").substr(0, 16), "01.01.0001 00:00");
    // A semicolon follows each name, including the last.
    EXPECT_EQ(KeyValueStore::GetString("DataContainer.Player.OwnedWeapons"), "A001;");
  }
  EXPECT_EQ(offline, "A001;C003;");
}

class OnlinePlayerServiceTest : public PlayerServiceTest {
 protected:
  void SetUp() override {
    PlayerServiceTest::SetUp();
    mode(ConnectionType::Online);
    // This address ends in a slash, while others in these tests do not. Both must lead to the same
    // request path, without a doubled slash.
    Constants::Common::SetApiServiceAddress(_server.Url() + "/api/");
  }
  testing_http::LoopbackServer _server;
};

// Saves go out without holding the caller, one after the other, and land in the store only as
// the online mode's local copy: the seven offline keys are left alone.
TEST_F(OnlinePlayerServiceTest, SavesSendTheRecordAndKeepOnlyTheLocalCopy) {
  registerPlayer();
  // A profile without a selection is sent with an empty text for it, as the expected record below
  // shows.
  Player::SelectedWeapon(std::nullopt);
  // The body is not JSON on purpose: a save is judged by its status, and its reply is not read as
  // a record.
  _server.Reply(200, "whatever the service says, <not json>");
  Service::Player::Add();
  // The level changes while the first save may still be under way. The first request must
  // nevertheless carry 12, so the record has to be fixed when Add is called.
  Player::Level(13);
  Service::Player::Update();  // sent once the add has been accepted
  EXPECT_TRUE(Service::PlayerSync::HasPending());
  ASSERT_TRUE(engine::HttpClient::Drain(5s));
  EXPECT_FALSE(Service::PlayerSync::HasPending());

  auto requests = _server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Path, "/api/player");
  EXPECT_EQ(requests[1].Method, "PUT");
  EXPECT_EQ(requests[1].Path, "/api/player/byguid");
  // The bodies are compared after parsing, so member order does not matter here. The half second
  // of the reward time is gone from the text.
  const nlohmann::json added = {
      {"Gold", 345},         {"Guid", "0a1b2c3d-4e5f-4789-abcd-ef0123456789"}, {"Level", 12},
      {"Name", "Zoë"},       {"NextRewardTime", "2024-03-05T14:07:45"},        {"OwnedWeapons", {"A001", "C003"}},
      {"SelectedWeapon", ""}};
  nlohmann::json expected = added;
  expected["Level"] = 13;
  EXPECT_EQ(nlohmann::json::parse(requests[0].Body), added) << requests[0].Body;
  for (auto& r : requests) {
    EXPECT_EQ(r.ContentType, "application/json");
    // The first request carries level 12 and was compared above; those after it must match the
    // changed record.
    if (&r != &requests[0]) {
      EXPECT_EQ(nlohmann::json::parse(r.Body), expected) << r.Body;
    }
    EXPECT_NE(r.Body.find("\n  \"Gold\": 345,\n"), std::string::npos) << "one member per line: " << r.Body;
  }
  EXPECT_FALSE(storeHasAnyProfileKey());
  // The local copy holds the record of the latest save, with level 13.
  EXPECT_EQ(nlohmann::json::parse(KeyValueStore::GetString(Service::PlayerSync::LocalCopyKey)), expected);
  // The pending mark goes away once the service has accepted the saves, so nothing is left to send
  // again.
  EXPECT_FALSE(KeyValueStore::HasKey(Service::PlayerSync::PendingKey));
}

TEST_F(OnlinePlayerServiceTest, UpdateOfAnUnregisteredProfileSendsNothingAndDoesNotFail) {
  // Had a request gone out, it would have met this error; the empty request list below shows that
  // none did.
  _server.Reply(404, "no such player");
  EXPECT_NO_THROW(Service::Player::Update());  // the menu's first frame saves before registration
  EXPECT_TRUE(_server.Requests().empty());
  EXPECT_TRUE(engine::Log::Contains("Player not registered yet: nothing to save on the service"));
  EXPECT_FALSE(storeHasAnyProfileKey());
}

TEST_F(OnlinePlayerServiceTest, GetRequestsTheRecordByGuidAndReadsWhatSavesWrite) {
  registerPlayer();
  Service::Player::Update();
  // The save is sent in the background, so its request can be read only after the drain.
  ASSERT_TRUE(engine::HttpClient::Drain(5s));
  // The body of a real save becomes the reply of the load, so the test fails if the written and
  // the read format drift apart.
  const std::string record = _server.Requests().back().Body;
  const Profile saved = Profile::Now();

  resetProcess();
  // The reset has put the mode and the service address back to their defaults, so both are set
  // again.
  mode(ConnectionType::Online);
  Constants::Common::SetApiServiceAddress(_server.Url() + "/api");
  Player::OwnedWeapons({"Z999"});
  _server.Reply(200, record);
  Service::Player::Get(kGuid);

  auto got = _server.Requests().back();
  EXPECT_EQ(got.Method, "GET");
  EXPECT_EQ(got.Path, "/api/player/byguid/0a1b2c3d-4e5f-4789-abcd-ef0123456789");
  EXPECT_EQ(got.ContentType, "application/json");
  EXPECT_EQ(got.Body, "");
  Profile expected = saved;
  expected.next = DateTime(2024, 3, 5, 14, 7, 45);  // the record carries whole seconds
  EXPECT_EQ(Profile::Now(), expected);              // the owned list is replaced, not appended to
  EXPECT_FALSE(storeHasAnyProfileKey());
}

TEST_F(OnlinePlayerServiceTest, GetSetsOnlyTheMembersPresent) {
  struct Case {
    const char* name;
    std::string reply;
    // The closure edits a copy of the starting profile, so a case lists just what the reply should
    // change.
    std::function<void(Profile&)> change;
  };
  const std::vector<Case> cases = {
      {"empty reply", "", [](Profile&) {}},
      {"record without Gold",
       R"({"Guid":"11111111-2222-4333-8444-555555555555","Level":3,"Name":"Ann","NextRewardTime":"2025-01-02T03:04:05",
           "OwnedWeapons":["B002"],"SelectedWeapon":"B002","Extra":{"x":1}})",
       [](Profile& p) {
         // Gold is absent from this reply and stays at 345; the unknown member "Extra" is ignored.
         p.guid = Guid::Parse("11111111-2222-4333-8444-555555555555");
         p.level = 3;
         p.name = "Ann";
         p.next = DateTime(2025, 1, 2, 3, 4, 5);
         p.owned = {"B002"};
         p.selected = "B002";
       }},
      {"only Gold", R"({"Gold": -5})", [](Profile& p) { p.gold = -5; }},
      {"canned date form", R"({"NextRewardTime":"0001 - 01 - 01T00: 00:00","OwnedWeapons":[]})",
       [](Profile& p) {
         // The spaces inside this date form are accepted. The empty list clears the owned weapons,
         // whereas a missing list leaves them alone.
         p.next = DateTime::MinValue();
         p.owned.clear();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the full profile, so changes made by the one before cannot leak in.
    registerPlayer();
    Profile expected = Profile::Now();
    c.change(expected);
    _server.Reply(200, c.reply);
    Service::Player::Get(kGuid);
    EXPECT_EQ(Profile::Now(), expected);
  }
}

TEST_F(OnlinePlayerServiceTest, BadRecordFailsAndChangesNothing) {
  // Most replies pair a valid member with a bad one. The valid one must not be applied either, so
  // the whole record has to be checked before the profile is touched. A null name is refused, and
  // 3000000000 does not fit the 32-bit gold.
  for (const char* reply :
       {"{not json", "[1, 2]", "\"text\"", R"({"Name":"Ann","Gold":"many"})", R"({"Name":"Ann","Gold":3000000000})",
        R"({"Name":"Ann","Level":1.5})", R"({"Name":"Ann","Guid":"xyz"})",
        R"({"Name":"Ann","NextRewardTime":"tomorrow"})", R"({"Name":"Ann","OwnedWeapons":["A001", 7]})",
        R"({"Name":"Ann","SelectedWeapon":5})", R"({"Gold":1,"Name":null})"}) {
    SCOPED_TRACE(reply);
    registerPlayer();
    const Profile before = Profile::Now();
    _server.Reply(200, reply);
    EXPECT_THROW(Service::Player::Get(kGuid), std::invalid_argument);
    EXPECT_EQ(Profile::Now(), before);
  }
}

// A refused connection, a silent server and an error status each fail a load; a save stays
// pending instead. The profile and the seven offline keys stay as they were.
TEST_F(OnlinePlayerServiceTest, TransportFailuresLeaveProfileAndStoreUnchanged) {
  // The short limit keeps the silent server's case from holding up the test. It is set again after
  // each reset in the loop.
  engine::Http::SetDefaultTimeout(300ms);
  testing_http::SilentListener silent;
  struct Case {
    const char* name;
    std::string address;
    int status;
    HttpErrorKind kind;
  };
  // The status matters just for the last two cases, which reach the server; the first two never
  // get a reply.
  for (const Case& c : {Case{"refused", testing_http::RefusedUrl() + "/api", 200, HttpErrorKind::ConnectionRefused},
                        Case{"time-out", silent.Url() + "/api", 200, HttpErrorKind::Timeout},
                        Case{"not found", _server.Url() + "/api", 404, HttpErrorKind::ErrorStatus},
                        Case{"server error", _server.Url() + "/api", 500, HttpErrorKind::ErrorStatus}}) {
    Constants::Common::SetApiServiceAddress(c.address);
    // The body looks like a usable record, so a load that ignored the error status would show up
    // as a changed profile.
    _server.Reply(c.status, R"({"Gold": 99999, "Name": "Overwritten"})");
    for (auto [opName, op] :
         std::vector<std::pair<const char*, std::function<void()>>>{{"Get", [] { Service::Player::Get(kGuid); }},
                                                                    {"Add", Service::Player::Add},
                                                                    {"Update", Service::Player::Update}}) {
      SCOPED_TRACE(std::string(c.name) + " " + opName);
      resetProcess();
      mode(ConnectionType::Online);
      Constants::Common::SetApiServiceAddress(c.address);
      engine::Http::SetDefaultTimeout(300ms);
      // The log is emptied so that the check for exactly one line counts this operation alone.
      engine::Log::Clear();
      registerPlayer();
      const Profile before = Profile::Now();
      // Both outcomes share one block: a load must end in the catch, and a save must return
      // normally. Reaching the next check with "Get" therefore means that an expected error did
      // not come.
      try {
        op();
        EXPECT_NE(std::string(opName), "Get") << "no error";
        // A true result means that no request is still under way, not that one succeeded: the
        // record is still pending afterwards.
        EXPECT_TRUE(engine::HttpClient::Drain(5s));
        EXPECT_TRUE(Service::PlayerSync::HasPending());
        EXPECT_TRUE(KeyValueStore::HasKey(Service::PlayerSync::PendingKey));
        // The size is tested first, so the first line is not read from an empty log.
        EXPECT_TRUE(engine::Log::Lines().size() == 1 && engine::Log::Lines()[0].find("kept here") != std::string::npos);
      } catch (const HttpError& e) {
        EXPECT_EQ(std::string(opName), "Get");
        // The kind of failure is visible to the caller of a load, while a save reports it through
        // the log and the pending mark.
        EXPECT_EQ(e.Kind(), c.kind) << e.what();
      }
      EXPECT_EQ(Profile::Now(), before);
    }
  }
  EXPECT_FALSE(storeHasAnyProfileKey());
}

TEST_F(OnlinePlayerServiceTest, UnknownConnectionTypeChangesAndSendsNothing) {
  // The value lies outside the three modes, and each operation must then do nothing, without an
  // error.
  mode(static_cast<ConnectionType>(3));
  registerPlayer();
  const Profile before = Profile::Now();
  Service::Player::Get(kGuid);
  Service::Player::Add();
  Service::Player::Update();
  EXPECT_EQ(Profile::Now(), before);
  EXPECT_TRUE(_server.Requests().empty());
  // The store's file must not even be created, which is stricter than finding no profile keys in
  // it.
  EXPECT_FALSE(std::filesystem::exists(_folder / "prefs.db"));
}

// Update composes its URL in every mode, so an address that is no URL fails it everywhere; Get and
// Add use the address only online.
TEST_F(PlayerServiceTest, UpdateChecksTheServiceAddressInEveryMode) {
  Constants::Common::SetApiServiceAddress("not a url");
  for (auto type :
       {ConnectionType::Online, ConnectionType::Offline, ConnectionType::Debug, static_cast<ConnectionType>(9)}) {
    mode(type);
    try {
      // The address is checked before the mode is looked at, so even mode 9, which otherwise does
      // nothing, fails here.
      Service::Player::Update();
      ADD_FAILURE() << "no error in mode " << static_cast<int>(type);
    } catch (const HttpError& e) {
      EXPECT_EQ(e.Kind(), HttpErrorKind::InvalidUrl);
    }
  }
  // The offline and debug updates failed before writing, so no part of a profile was saved.
  EXPECT_FALSE(storeHasAnyProfileKey());
  mode(ConnectionType::Offline);
  // Offline, Add and Get work although the address is still unusable.
  Service::Player::Add();
  Service::Player::Get(kGuid);
  EXPECT_TRUE(storeHasAnyProfileKey());

  // A reset also restores the service address, so the bad one does not carry over into later
  // tests.
  engine::ProcessState::ResetAll();
  EXPECT_EQ(Constants::Common::ApiServiceAddress(), "http://localhost:10000/api");
}

}  // namespace
