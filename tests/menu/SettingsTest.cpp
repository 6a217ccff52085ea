// The settings panel and its switches: the switch geometry, the first-frame flip, Switch with and
// without a state, and the flags and store values the panel's operations write.
#include "menu/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/ComfortSettings.h"
#include "common/SettingsManager.h"
#include "core/Log.h"
#include "core/ProcessState.h"
#include "core/Testing.h"
#include "menu/ToggleButton.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/TempFolder.h"
#include "ui/UiTypes.h"

namespace {

// Builds a small canvas from a JSON description, with two switches and the Settings panel that
// refers to them, then steps the world and reads what the switches show. The flags are static and
// the store outlives a single object, so each test starts from a reset process and its own
// temporary data folder. Spawn has to run before the music and sound pointers are used.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    folder = MakeTempFolder("gapstrike-settings");
    engine::DataFolder::Set(folder);
    engine::RegisterUiTypes();
    // Descriptions name components by these strings, so the types are registered before a test
    // spawns anything.
    engine::Types::RegisterComponent<ToggleButton>("ToggleButton");
    engine::Types::RegisterComponent<Settings>("Settings");
  }
  void TearDown() override {
    // The store is closed before its folder is deleted. The world is a member, so it is destroyed
    // only after TearDown has finished.
    engine::KeyValueStore::Close();
    engine::ProcessState::ResetAll();
    std::filesystem::remove_all(folder);
  }

  // A switch of the given track and knob widths under a canvas.
  std::string Switch(const std::string& name, float track, float knob, bool isOn) {
    // On and Off are referred to by full path, so the returned text has to be placed under
    // Canvas/Panel.
    const std::string path = "Canvas/Panel/" + name;
    // Only the On knob takes the given width; Off stays 60 wide, so the expected geometry shows
    // which knob is measured.
    return R"({ "name": ")" + name + R"(", "rect": { "size": [)" + std::to_string(track) + R"(, 120] },
        "components": [ { "type": "ToggleButton", "isOn": )" +
           (isOn ? "true" : "false") + R"(,
                          "On": { "object": ")" +
           path + R"(/On" }, "Off": { "object": ")" + path + R"(/Off" } } ],
        "children": [
          { "name": "On", "rect": { "size": [)" +
           std::to_string(knob) + R"(, 100] }, "components": [ { "type": "Image" }, { "type": "Button" } ] },
          { "name": "Off", "rect": { "size": [60, 100] }, "components": [ { "type": "Image" }, { "type": "Button" } ] } ] })";
  }
  // The two arguments become each switch's described isOn. They touch neither the store nor
  // SettingsManager's flags, which a test sets itself.
  void Spawn(bool musicStoredOn, bool soundStoredOn) {
    world.Spawn(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Panel", "children": [ )" +
                Switch("Music", 310, 100, musicStoredOn) + "," + Switch("Sound", 310, 100, soundStoredOn) + R"(,
          { "name": "Controller", "components": [ { "type": "Settings",
              "ToggleMusic": { "object": "Canvas/Panel/Music" }, "ToggleSound": { "object": "Canvas/Panel/Sound" } } ] } ] } ] } ] })");
    music = world.FindComponent<ToggleButton>("Music");
    sound = world.FindComponent<ToggleButton>("Sound");
  }
  // What a switch shows: which knob is visible and where the knobs are.
  static std::string Shows(const ToggleButton& t) {
    // Gives text such as "on@95" or "off@-95"; both knobs visible would read "onoff@95", so a
    // half-done switch fails the comparison. Both knobs must share one x, which is cut to a whole
    // number.
    const bool onShown = t.On->GetObject().ActiveSelf(), offShown = t.Off->GetObject().ActiveSelf();
    const float x = t.On->GetObject().localPosition.x;
    EXPECT_EQ(x, t.Off->GetObject().localPosition.x);
    return std::string(onShown ? "on" : "") + (offShown ? "off" : "") + "@" + std::to_string(static_cast<int>(x));
  }

  std::filesystem::path folder;
  engine::testing::TestWorld world;
  ToggleButton* music = nullptr;
  ToggleButton* sound = nullptr;
};

// The track is 310 wide, so the inset is 310 / 31 = 10. The knob's centre then stops at 155 - 50 -
// 10 = 95 on the right, and at the mirrored value on the left.
TEST_F(SettingsTest, TheGeometryInsetsTheKnobByAThirtyFirstOfTheTrack) {
  Spawn(false, false);
  EXPECT_FLOAT_EQ(music->Offset(), 10);
  EXPECT_FLOAT_EQ(music->Right(), 95);
  EXPECT_FLOAT_EQ(music->Left(), -95);
}

// Both descriptions say on, so the flip alone would leave both switches off; sound ending on shows
// that the panel applied its flag. Had the flags been applied before the flip, the result would be
// the reverse: music on and sound off.
TEST_F(SettingsTest, TheSwitchesEndUpShowingTheFlagsWhateverTheirDescriptionSays) {
  SettingsManager::IsMusicOn = false;
  SettingsManager::IsSoundOn = true;
  Spawn(true, true);  // each switch flips its own state first, then the panel sets the flags
  world.Step();
  EXPECT_EQ(Shows(*music), "off@-95");
  EXPECT_FALSE(music->isOn);
  EXPECT_EQ(Shows(*sound), "on@95");
  EXPECT_TRUE(sound->isOn);
}

// No Settings component is spawned here, so nothing corrects the flip and the described on ends as
// off.
TEST_F(SettingsTest, ALonelySwitchFlipsItsDescribedStateOnItsFirstFrame) {
  world.Spawn(R"({ "objects": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Panel", "children": [ )" +
              Switch("Music", 310, 100, true) + R"( ] } ] } ] })");
  music = world.FindComponent<ToggleButton>("Music");
  world.Step();
  EXPECT_EQ(Shows(*music), "off@-95");
}

TEST_F(SettingsTest, SwitchWithAStateShowsItAndSwitchAlwaysFlips) {
  Spawn(false, false);
  // The first frame uses up the initial flip, so what is shown afterwards follows from the Switch
  // calls alone.
  world.Step();
  music->Switch(true);
  EXPECT_EQ(Shows(*music), "on@95");
  // Repeating the same state must change nothing, unlike the call without an argument, which flips
  // each time.
  music->Switch(true);
  EXPECT_EQ(Shows(*music), "on@95");
  music->Switch();
  EXPECT_EQ(Shows(*music), "off@-95");
  music->Switch();
  EXPECT_EQ(Shows(*music), "on@95");
}

TEST_F(SettingsTest, TheOperationsWriteTheFlagsAndTheStore) {
  Spawn(false, false);
  auto* settings = world.FindComponent<Settings>("Controller");
  struct Case {
    const char* operation;
    const char* key;
    int stored;
    // The address is kept rather than the value, so the flag is read after the operation has run.
    bool* flag;
  };
  // Both operations of a pair write the same key, named for the on state: MusicOff stores 0 under
  // MusicOn. Each pair covers both values, so a flag that already had the first value by default
  // still has to change for the second.
  for (const Case c : {Case{"MusicOff", "MusicOn", 0, &SettingsManager::IsMusicOn},
                       Case{"MusicOn", "MusicOn", 1, &SettingsManager::IsMusicOn},
                       Case{"SoundOff", "SoundOn", 0, &SettingsManager::IsSoundOn},
                       Case{"SoundOn", "SoundOn", 1, &SettingsManager::IsSoundOn},
                       Case{"VibrationOff", "VibrationOn", 0, &ComfortSettings::IsVibrationOn},
                       Case{"VibrationOn", "VibrationOn", 1, &ComfortSettings::IsVibrationOn},
                       Case{"ReducedMotionOn", "ReducedMotion", 1, &ComfortSettings::IsReducedMotion},
                       Case{"ReducedMotionOff", "ReducedMotion", 0, &ComfortSettings::IsReducedMotion},
                       Case{"LargeTextOn", "LargeText", 1, &ComfortSettings::IsLargeText},
                       Case{"LargeTextOff", "LargeText", 0, &ComfortSettings::IsLargeText}}) {
    // The operation is found by its name. A failed call ends the test, since the checks below
    // would only see values left from before.
    ASSERT_TRUE(engine::Types::Call(*settings, c.operation)) << c.operation;
    EXPECT_EQ(engine::KeyValueStore::GetInt(c.key), c.stored) << c.key;
    EXPECT_EQ(*c.flag, c.stored == 1) << c.key;
  }
}

}  // namespace
