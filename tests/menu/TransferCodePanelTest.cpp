// The transfer code card on the real menu screen, online against a service on loopback: Settings
// shows the player's code; a wrong code is answered with what is wrong and changes nothing; a good
// one is confirmed (or cancelled) and loads that player, from Settings or, on a device with no
// player (its storage cleared), from the registration panel.
#include "../platform/net/LoopbackServer.h"
#include "MenuFixture.h"
#include "common/Constants.h"
#include "common/TransferCode.h"
#include "data/PlayerLoader.h"
#include "data/PlayerRecord.h"
#include "data/PlayerStore.h"
#include "data/Variable.h"
#include "menu/ObjectTreeExtensions.h"
#include "net/HttpClient.h"
#include "ui/InputField.h"
#include "ui/UiTesting.h"

namespace {
using namespace std::chrono_literals;
using DataContainer::Player;

class TransferCodePanelTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    Common::Variable::ConnectionType = ConnectionType::Online;
    Constants::Common::SetApiServiceAddress(server.Url() + "/api");
    Service::PlayerValues bob = Service::PlayerRecord::Current();
    bob.Guid = Guid::NewGuid();
    bob.Name = "Bob";
    bob.Level = 12;
    bob.OwnedWeapons = {"A001"};
    server.Reply(200, Service::PlayerRecord::Compose(bob));
    bobGuid = bob.Guid;
  }
  // Types into the code field of the panel's card and presses a button of it.
  void enter(const std::string& panel, const std::string& code) {
    auto* input = ObjectTreeExtensions::FindNamedComponentInChildren<engine::InputField>(*world->Find(panel),
                                                                                         "Input Transfer Code");
    input->text(code);
    press(panel, "Button Use Code");
  }
  void press(const std::string&, const std::string& button) {
    engine::ui::PressButton(world->world(), button);  // the one on the panel shown
    world->Step();
  }
  std::string message(const std::string& panel) {
    return ObjectTreeExtensions::FindNamedComponentInChildren<engine::Label>(*world->Find(panel), "Transfer Message")
        ->text();
  }
  bool asking(const std::string& panel) {
    return ObjectTreeExtensions::FindNamedComponentInChildren<engine::Button>(*world->Find(panel),
                                                                              "Button Confirm Code")
        ->GetObject()
        .ActiveInHierarchy();
  }
  // The service's answer, then the menu reopened with the player.
  void loaded() {
    EXPECT_TRUE(engine::HttpClient::Drain(5s));
    world->Step(2);
    EXPECT_TRUE(engine::HttpClient::Drain(5s));
    world->Step(3);
  }
  testing_http::LoopbackServer server;
  Guid bobGuid;
};

TEST_F(TransferCodePanelTest, SettingsShowsTheCodeAndAGoodCodeLoadsItsPlayer) {
  GivePlayer("Alice", 40, 3);
  const Guid alice = Player::Guid();
  engine::KeyValueStore::SetString(DataContainer::PlayerStore::GuidKey, alice.ToString());
  OpenMenu();
  manager->OpenSettings();
  world->Step();
  EXPECT_TRUE(engine::HttpClient::Drain(5s));  // the menu's saves of Alice reach the service
  const size_t requests = server.Requests().size();
  EXPECT_EQ(Label("Transfer Code"), TransferCode::Encode(alice));

  enter("Panel Settings", "7KQ-2MX");
  EXPECT_EQ(message("Panel Settings"), "A transfer code has 27 characters; this one has 6.");
  EXPECT_FALSE(asking("Panel Settings"));
  enter("Panel Settings", TransferCode::Encode(bobGuid));
  EXPECT_TRUE(asking("Panel Settings"));
  press("Panel Settings", "Button Cancel Code");
  EXPECT_FALSE(asking("Panel Settings"));
  EXPECT_EQ(Player::Guid(), alice);
  EXPECT_EQ(server.Requests().size(), requests);  // nothing asked of the service

  enter("Panel Settings", TransferCode::Encode(bobGuid));
  press("Panel Settings", "Button Confirm Code");
  loaded();
  EXPECT_EQ(Player::Guid(), bobGuid);
  EXPECT_EQ(Player::Level(), 12);
  EXPECT_EQ(Label("Player Name"), "Bob");
  EXPECT_EQ(engine::KeyValueStore::GetString(DataContainer::PlayerStore::GuidKey), bobGuid.ToString());
}

TEST_F(TransferCodePanelTest, ADeviceWithoutAPlayerTakesOneFromTheRegistrationPanel) {
  OpenMenu();
  ASSERT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Registration"}));
  enter("Panel Registration", TransferCode::Encode(bobGuid));
  press("Panel Registration", "Button Confirm Code");
  loaded();
  EXPECT_EQ(Player::Guid(), bobGuid);
  EXPECT_EQ(ShownPanels(), (std::vector<std::string>{"Panel Info", "Boss"}));
  EXPECT_EQ(Label("Player Name"), "Bob");
}

}  // namespace
