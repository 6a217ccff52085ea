// The settings switches answer a tap anywhere on their row, not only on the knob.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "common/ComfortSettings.h"
#include "common/SettingsManager.h"
#include "ui/UiTesting.h"

namespace {

using SwitchRowTest = MenuTest;

// Opens the real settings panel and presses each row by the row's own name instead of its knob,
// comparing the setting's flag before and after.
TEST_F(SwitchRowTest, ATapOnTheRowFlipsItsSwitchLikeTheKnob) {
  GivePlayer();
  OpenMenu();
  manager->OpenSettings();
  world->Step();
  struct Row {
    const char* name;
    // The lambdas capture nothing, so they convert to plain function pointers and read the current
    // flag at each call.
    bool (*flag)();
  };
  const Row rows[] = {{"Music", [] { return SettingsManager::IsMusicOn; }},
                      {"Sound", [] { return SettingsManager::IsSoundOn; }},
                      {"Vibration", [] { return ComfortSettings::IsVibrationOn; }},
                      {"Reduced Motion", [] { return ComfortSettings::IsReducedMotion; }},
                      {"Larger Text", [] { return ComfortSettings::IsLargeText; }}};
  // No starting value is assumed: the first press must change the flag and the second must restore
  // it, which also leaves the settings as they were for the next row.
  for (const Row& row : rows) {
    const bool before = row.flag();
    engine::ui::PressButton(world->world(), row.name);
    world->Step();
    EXPECT_NE(row.flag(), before) << row.name;
    engine::ui::PressButton(world->world(), row.name);
    world->Step();
    EXPECT_EQ(row.flag(), before) << row.name;
  }
}

}  // namespace
