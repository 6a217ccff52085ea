// The boot loader: what it prepares on its first frame (profile, parameters, audio flags), what a
// failing step leaves unprepared, and the progress label's texts and the frame the menu opens on.
#include "data/GameLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataTestFixture.h"
#include "common/ComfortSettings.h"
#include "common/SettingsManager.h"
#include "core/Loader.h"
#include "core/Testing.h"
#include "data/DataTypes.h"
#include "data/Parameters.h"
#include "data/Player.h"
#include "data/PlayerService.h"
#include "ui/Label.h"
#include "ui/UiTypes.h"

namespace {

class GameLoaderTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    engine::Log::SetEcho(false);
    engine::RegisterUiTypes();
    RegisterDataTypes();
    // A stand-in menu screen, so that loading "Menu" can be seen.
    std::filesystem::create_directories(_root / "assets" / "screens");
    std::ofstream(_root / "assets" / "screens" / "Menu.json") << R"({ "objects": [ { "name": "Menu Marker" } ] })";
    engine::Loader::SetAssetDir((_root / "assets").string());
    engine::Loader::ClearCache();
  }
  void TearDown() override {
    engine::Loader::SetAssetDir(GAPSTRIKE_ASSET_DIR);
    engine::Loader::ClearCache();
    DataTest::TearDown();
  }

  void Boot() {
    world.Spawn(R"({ "objects": [ { "name": "Boot", "components": [
        { "type": "GameLoader", "Percentage": { "object": "Boot/Percentage" } } ],
        "children": [ { "name": "Percentage", "components": [ { "type": "Text", "text": "" } ] } ] } ] })");
    label = world.Find("Percentage")->GetComponent<engine::Label>();
  }
  bool MenuLoaded() { return world.world().CurrentScreen() == "Menu"; }

  engine::testing::TestWorld world;
  engine::Label* label = nullptr;
};

TEST_F(GameLoaderTest, AFirstRunFillsTheParametersAndWritesBothAudioKeys) {
  Boot();
  world.Step();
  EXPECT_FALSE(engine::KeyValueStore::HasKey("DataContainer.Player.Guid"));  // no profile loaded or written
  EXPECT_TRUE(DataContainer::Player::Guid().IsEmpty());
  EXPECT_EQ(DataContainer::Parameters::Get("Menu.Reward", "Frequency").Value, "4");
  EXPECT_EQ(engine::KeyValueStore::GetInt("MusicOn"), 1);
  EXPECT_EQ(engine::KeyValueStore::GetInt("SoundOn"), 1);
  EXPECT_TRUE(SettingsManager::IsMusicOn);
  EXPECT_TRUE(SettingsManager::IsSoundOn);
}

TEST_F(GameLoaderTest, StoredAudioFlagsAreOnOnlyForOne) {
  struct Case {
    int stored;
    bool on;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false}}) {
    engine::ProcessState::ResetAll();
    engine::DataFolder::Set(_folder);
    engine::KeyValueStore::SetInt("MusicOn", c.stored);
    engine::KeyValueStore::SetInt("SoundOn", c.stored);
    engine::testing::TestWorld fresh;
    std::swap(world, fresh);
    Boot();
    world.Step();
    EXPECT_EQ(SettingsManager::IsMusicOn, c.on) << "stored " << c.stored;
    EXPECT_EQ(SettingsManager::IsSoundOn, c.on) << "stored " << c.stored;
    EXPECT_EQ(engine::KeyValueStore::GetInt("MusicOn"), c.stored);  // the stored value is left as it is
  }
}

TEST_F(GameLoaderTest, TheComfortSettingsStartAtTheirDefaultsAndThenAsStored) {
  Boot();
  world.Step();
  // First run: vibration on, motion as the system prefers (the desktop prefers no reduction),
  // normal text; each written so an older build's keys stay untouched beside them.
  EXPECT_EQ(engine::KeyValueStore::GetInt("VibrationOn"), 1);
  EXPECT_EQ(engine::KeyValueStore::GetInt("ReducedMotion"), 0);
  EXPECT_EQ(engine::KeyValueStore::GetInt("LargeText"), 0);
  EXPECT_TRUE(ComfortSettings::IsVibrationOn);
  EXPECT_FALSE(ComfortSettings::IsReducedMotion);
  EXPECT_FLOAT_EQ(engine::Label::TextScale(), 1);

  engine::ProcessState::ResetAll();
  engine::DataFolder::Set(_folder);
  engine::KeyValueStore::SetInt("VibrationOn", 0);
  engine::KeyValueStore::SetInt("ReducedMotion", 1);
  engine::KeyValueStore::SetInt("LargeText", 1);
  engine::testing::TestWorld fresh;
  std::swap(world, fresh);
  Boot();
  world.Step();
  EXPECT_FALSE(ComfortSettings::IsVibrationOn);
  EXPECT_TRUE(ComfortSettings::IsReducedMotion);
  EXPECT_TRUE(ComfortSettings::IsLargeText);
  EXPECT_FLOAT_EQ(engine::Label::TextScale(), ComfortSettings::LargeTextScale);
}

TEST_F(GameLoaderTest, AStoredProfileIsLoaded) {
  DataContainer::Player::Guid(Guid::NewGuid());
  DataContainer::Player::Name("Alice");
  DataContainer::Player::Gold(120);
  DataContainer::Player::Level(3);
  Service::Player::Update();
  const Guid saved = DataContainer::Player::Guid();
  engine::ProcessState::ResetAll();
  engine::DataFolder::Set(_folder);
  Boot();
  world.Step();
  EXPECT_EQ(DataContainer::Player::Guid(), saved);
  EXPECT_EQ(DataContainer::Player::Name(), "Alice");
  EXPECT_EQ(DataContainer::Player::Gold(), 120);
  EXPECT_EQ(DataContainer::Player::Level(), 3);
}

// A profile that cannot be loaded is logged and leaves the other steps to prepare their data.
TEST_F(GameLoaderTest, AFailingProfileLoadStillPreparesTheRestAndTheMenuOpens) {
  engine::KeyValueStore::SetString("DataContainer.Player.Guid", "not a guid");
  engine::KeyValueStore::SetInt("MusicOn", 0);
  Boot();
  world.Step();
  EXPECT_EQ(DataContainer::Parameters::Get("Menu.Reward", "Frequency").Value, "4");
  EXPECT_FALSE(SettingsManager::IsMusicOn);
  EXPECT_EQ(engine::KeyValueStore::GetInt("SoundOn"), 1);
  bool logged = false;
  for (auto& line : engine::Log::Lines()) logged = logged || line.find("not a guid") != std::string::npos;
  EXPECT_TRUE(logged);
  world.StepSeconds(2.3);
  EXPECT_TRUE(MenuLoaded());
}

TEST_F(GameLoaderTest, TheLabelRunsFromZeroToItsLastValueBelowOneAndTheMenuOpensAfterTheHold) {
  Boot();
  std::vector<std::string> shown;
  int frame = 0, menuFrame = 0;
  while (frame < 400) {
    world.Step(1, 1.0f / 60.0f);
    ++frame;
    if (MenuLoaded()) {  // the boot screen and its label are gone
      menuFrame = frame;
      break;
    }
    if (shown.empty() || shown.back() != label->text()) shown.push_back(label->text());
  }
  ASSERT_GT(menuFrame, 0);
  EXPECT_EQ(shown.front(), "%00");
  EXPECT_TRUE(shown.back() == "%99" || shown.back() == "%100") << shown.back();
  for (const std::string& s : shown) EXPECT_LE(std::stoi(s.substr(1)), 100) << s;
  // 1.1 of progress at 2 s per unit is 132 frames of 1/60 s; the menu follows on that frame or the next.
  EXPECT_GE(menuFrame, 132);
  EXPECT_LE(menuFrame, 134);
  EXPECT_NE(world.Find("Menu Marker"), nullptr);
}

TEST_F(GameLoaderTest, ALongFrameSkipsTheRestOfTheCountAndKeepsTheLabel) {
  Boot();
  world.Step(1, 0.5f);  // shows %00, time 0.25
  world.Step(1, 0.5f);  // shows %25, time 0.5
  EXPECT_EQ(label->text(), "%25");
  world.Step(1, 1.5f);  // shows %50, then the time jumps to 1.25
  EXPECT_EQ(label->text(), "%50");
  EXPECT_FALSE(MenuLoaded());
  world.Step(1, 0.5f);  // sets the flag; the menu is loaded at the end of this frame
  EXPECT_TRUE(MenuLoaded());
}

}  // namespace
