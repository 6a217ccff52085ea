// The menu run as a player would run it: the gapstrike executable, headless, playing scripts on a
// data folder of the test's own. A first run registers and plays to a game over and back; a second
// run on the same folder starts on the information panel; a shopping run buys gold and a weapon,
// is refused one, and switches the music off; a tour writes a picture of every panel and popup.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "common/LocalClock.h"
#include "core/ProcessState.h"
#include "data/Player.h"
#include "data/PlayerService.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Waits out the boot screen (2.2 s of progress) and registers a player.
const std::string kRegister = "wait 2.6\ntype \"Input Player Name\" Alice\npress \"Button Register\"\nframes 3\n";

class MenuE2ETest : public ::testing::Test {
 protected:
  void SetUp() override { _dir = MakeTempFolder("gapstrike-menu-e2e"); }
  void TearDown() override {
    engine::KeyValueStore::Close();
    engine::ProcessState::ResetAll();
    fs::remove_all(_dir);
  }

  struct Outcome {
    int status = -1;
    std::string err;
  };
  // Plays a script with the executable on the test's data folder.
  Outcome Play(const std::string& script, int seed = 1, const std::string& data = "data") {
    const std::string file = (_dir / "script.txt").string();
    std::ofstream(file) << script;
    const std::string err = (_dir / "stderr.txt").string();
    const std::string cmd = GAPSTRIKE_BIN_DIR "/gapstrike --headless --seed " + std::to_string(seed) + " --data-dir " +
                            (_dir / data).string() + " --script " + file + " >/dev/null 2>" + err;
    const int rc = std::system(cmd.c_str());
    std::stringstream text;
    text << std::ifstream(err).rdbuf();
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, text.str()};
  }
  // The store of a data folder, read in this process once the executable has ended.
  void OpenStore(const std::string& data = "data") {
    engine::KeyValueStore::Close();
    engine::DataFolder::Set(_dir / data);
  }
  fs::path _dir;
};

TEST_F(MenuE2ETest, ANewPlayerRegistersPlaysToAGameOverAndComesBackToTheMenu) {
  // The shield's turns follow the seed: find one whose first throw meets a fragment.
  const std::string toGameOver = kRegister +
                                 "press \"Button Play\"\nwait 2.3\ntap 0.5 0.92\nwait 1.5\n"
                                 "expect Subtitle \"The weapon hit the shield.\"\n";
  int seed = 0;
  for (int s = 1; s <= 12 && !seed; ++s) {
    fs::remove_all(_dir / "probe");
    if (Play(toGameOver, s, "probe").status == 0) seed = s;
  }
  ASSERT_NE(seed, 0) << "no seed of 1..12 gave a game over on the first throw";

  const Outcome first = Play(
      "wait 2.6\nexpect Welcome \"Welcome, hero!\"\n"
      "type \"Input Player Name\" Alice\npress \"Button Register\"\nframes 3\n"
      "expect \"Player Name\" Alice\nexpect \"Gold Amount\" 51\nexpect \"Level Label\" \"Lv. 0\"\n"
      "press \"Button Play\"\nwait 2.3\ntap 0.5 0.92\nwait 1.5\n"
      "expect Subtitle \"The weapon hit the shield.\"\n"
      "press \"Back To Menu Button\"\nwait 1\n"
      "expect \"Player Name\" Alice\nexpect \"Levels Cleared\" \"Levels cleared: 0\"\n",
      seed);
  ASSERT_EQ(first.status, 0) << first.err;

  // The same folder again: straight to the information panel with her name, gold and level.
  const Outcome second = Play(
      "wait 2.6\nexpect \"Player Name\" Alice\nexpect \"Gold Amount\" 51\n"
      "expect \"Level Label\" \"Lv. 0\"\nexpect \"Levels Cleared\" \"Levels cleared: 0\"\n");
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_NE(Play("wait 2.6\nexpect Welcome \"Welcome, hero!\"\n").status, 0);  // no registration this time

  OpenStore();
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.Name"), "Alice");
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.OwnedWeapons"), "A001;");
  EXPECT_EQ(engine::KeyValueStore::GetInt("DataContainer.Player.Gold"), 51);
}

TEST_F(MenuE2ETest, ShoppingForGoldAndWeaponsAndSwitchingTheMusicOff) {
  // A player of level 4 (the dagger and the axe are visible) with 70 gold.
  OpenStore();
  DataContainer::Player::Guid(Guid::NewGuid());
  DataContainer::Player::Name("Bob");
  DataContainer::Player::Level(4);
  DataContainer::Player::Gold(70);
  DataContainer::Player::OwnedWeapons({"A001"});
  DataContainer::Player::SelectedWeapon("A001");
  DataContainer::Player::NextRewardTime(LocalClock::Now().AddHours(3));
  Service::Player::Update();
  engine::KeyValueStore::Close();

  // The top row of the first page holds the knife, the dagger (120 gold) and the axe (300 gold).
  const Outcome run = Play(
      "wait 2.6\nexpect \"Gold Amount\" 70\n"
      "press \"Nav Shop\"\npurchase complete\npress \"Buy Small\"\nframes 3\n"
      "expect \"Gold Amount\" 121\n"
      "press \"Nav Weapons\"\nframes 3\ntap 0.5 0.385\nframes 3\n"
      "press \"Button Yes\"\nframes 3\nexpect \"Gold Amount\" 1\nexpect \"Weapon Name\" \"Hunting Dagger\"\n"
      "tap 0.804 0.385\nframes 3\npress \"Button Yes\"\nframes 3\n"
      "expect Message \"You need more gold for this weapon. Visit the shop?\"\n"
      "press \"Button Later\"\nframes 3\nexpect \"Gold Amount\" 1\n"
      "press \"Nav Settings\"\nframes 3\npress \"Music On\"\nframes 3\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;

  OpenStore();
  EXPECT_EQ(engine::KeyValueStore::GetInt("DataContainer.Player.Gold"), 1);
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.OwnedWeapons"), "A001;A002;");
  EXPECT_EQ(engine::KeyValueStore::GetString("DataContainer.Player.SelectedWeapon"), "A002");
  EXPECT_EQ(engine::KeyValueStore::GetInt("MusicOn"), 0);
  EXPECT_EQ(engine::KeyValueStore::GetInt("SoundOn"), 1);

  // The next run starts with the music off: its switch shows the off knob.
  EXPECT_EQ(Play("wait 2.6\npress \"Nav Settings\"\nframes 3\npress \"Music Off\"\nframes 2\n").status, 0);
  OpenStore();
  EXPECT_EQ(engine::KeyValueStore::GetInt("MusicOn"), 1);
}

// The weapons' second page is reached by a swipe, as a player reaches it; a swipe the other way
// brings the first page back.
TEST_F(MenuE2ETest, ASwipeTurnsTheWeaponsPage) {
  const Outcome run = Play(kRegister +
                           "press \"Nav Weapons\"\nframes 3\nexpect Hint \"Swipe for more weapons  →\"\n"
                           "swipe 0.85 0.5 0.15 0.5\nwait 1\nexpect Hint \"←  Swipe back for the first weapons\"\n"
                           "swipe 0.15 0.5 0.85 0.5\nwait 1\nexpect Hint \"Swipe for more weapons  →\"\n");
  EXPECT_EQ(run.status, 0) << run.err;
}

// How many colours a picture uses: a finished screen has gradients, anti-aliased art and text.
size_t DistinctColours(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return 0;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  std::set<uint32_t> colours;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      colours.insert(static_cast<const uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] & 0xFFFFFF);
  SDL_FreeSurface(s);
  return colours.size();
}

TEST_F(MenuE2ETest, EveryPanelAndPopupIsDrawn) {
  // Kept in the build folder for people to look at.
  const fs::path shots = fs::path(GAPSTRIKE_BIN_DIR) / "screenshots";
  fs::create_directories(shots);
  auto shot = [&](const std::string& name) {
    return "screenshot \"" + (shots / ("menu_" + name + ".png")).string() + "\"\n";
  };
  OpenStore();
  DataContainer::Player::Guid(Guid::NewGuid());
  DataContainer::Player::Name("Alice");
  DataContainer::Player::Level(12);
  DataContainer::Player::Gold(450);
  DataContainer::Player::OwnedWeapons({"A001", "A003"});
  DataContainer::Player::SelectedWeapon("A001");
  DataContainer::Player::NextRewardTime(LocalClock::Now().AddHours(3).AddMinutes(25));
  Service::Player::Update();
  engine::KeyValueStore::Close();

  const Outcome fresh = Play("wait 1.2\n" + shot("boot") + "wait 1.4\n" + shot("registration"), 1, "fresh");
  ASSERT_EQ(fresh.status, 0) << fresh.err;
  const Outcome tour =
      Play("wait 2.6\n" + shot("info") + "press \"Button Daily\"\nframes 20\n" + shot("daily") +
           "press \"Nav Weapons\"\nframes 20\n" + shot("weapons") + "press \"Nav Shop\"\nframes 20\n" + shot("shop") +
           "press \"Nav Reward\"\nframes 20\n" + shot("reward") + "press \"Nav Map\"\nframes 20\n" + shot("map") +
           "press \"Nav Settings\"\nframes 20\n" + shot("settings") +
           "press \"Nav Weapons\"\nframes 5\ntap 0.804 0.663\nframes 30\n" + shot("popup_unlock") +
           "press \"Button Yes\"\nframes 30\n" + shot("popup_not_enough_gold") + "quit\n");
  ASSERT_EQ(tour.status, 0) << tour.err;
  for (const char* name : {"boot", "registration", "info", "weapons", "shop", "reward", "map", "daily", "settings",
                           "popup_unlock", "popup_not_enough_gold"})
    EXPECT_GT(DistinctColours((shots / ("menu_" + std::string(name) + ".png")).string()), 2000u) << name;
}

}  // namespace
