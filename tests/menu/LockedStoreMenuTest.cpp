// The menu while another program holds the store locked: registering, collecting the first
// reward and switching the music off go on, the notice bar says that the progress is not saved yet and why, and once
// the lock goes the kept save lands and the bar goes away.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "MenuFixture.h"
#include "data/PlayerStoreSaver.h"
#include "menu/Settings.h"
#include "ui/InputField.h"

namespace {

class LockedStoreMenuTest : public MenuTest {
 protected:
  void TearDown() override {
    if (holder) sqlite3_close_v2(holder);
    MenuTest::TearDown();
  }
  void _register(const std::string& name) {
    world->Find("Input Player Name")->GetComponent<engine::InputField>()->Press();
    engine::InputFrame in;
    in.text = name;
    in.PressKey(engine::Key::Enter);
    world->world().SetInput(in);
    world->Step();
  }
  sqlite3* holder = nullptr;
};

TEST_F(LockedStoreMenuTest, RegisteringAndSwitchingMusicOffAgainstALockedStoreAreSavedOnceTheLockGoes) {
  OpenMenu();
  ASSERT_EQ(sqlite3_open(engine::KeyValueStore::FilePath().c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

  _register("Ada");
  world->Step();
  EXPECT_TRUE(Shown("Panel Info"));
  EXPECT_FALSE(Shown("Panel Registration"));
  EXPECT_EQ(DataContainer::Player::Gold(), 51);
  EXPECT_TRUE(Shown("Notice Bar"));
  EXPECT_EQ(Label("Notice Message"),
            "Not saved yet: another program is using the saved game \xE2\x80\x94 the game keeps trying");
  auto* settings = world->world().FindIncludingInactive("Menu")->GetComponentInChildren<Settings>(true);
  settings->MusicOff();
  settings->ReducedMotionOn();  // the comfort switches are kept the same way

  sqlite3_close_v2(holder);
  holder = nullptr;
  ASSERT_TRUE(world->StepUntil([] { return !Service::PlayerStoreSaver::HasPending(); }));
  world->Step();
  EXPECT_FALSE(Shown("Notice Bar"));
  engine::KeyValueStore::Close();
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.Name"), "Ada");
  EXPECT_EQ(engine::KeyValueStore::GetInt("DataContainer.Player.Gold"), 51);
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.Guid"), DataContainer::Player::Guid().ToString());
  EXPECT_EQ(engine::KeyValueStore::GetInt("MusicOn"), 0);
  EXPECT_EQ(engine::KeyValueStore::GetInt("ReducedMotion"), 1);
}

}  // namespace
