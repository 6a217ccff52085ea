// The settings panel (see Settings.h).
#include "menu/Settings.h"

#include <utility>
#include <vector>

#include "common/ComfortSettings.h"
#include "common/SettingsManager.h"
#include "data/PlayerStoreSaver.h"
#include "menu/ToggleButton.h"

// Applies each setting in two places: SaveSetting writes 1 or 0 to the store, and a static flag
// changes at once for the running game. The On and Off methods are separate operations that each
// set a fixed state, so repeating one does no harm. Start goes the other way and copies the flags
// to the switches, without writing to the store.
void Settings::MusicOn() {
  Service::PlayerStoreSaver::SaveSetting("MusicOn", 1);
  SettingsManager::IsMusicOn = true;
}

void Settings::MusicOff() {
  Service::PlayerStoreSaver::SaveSetting("MusicOn", 0);
  SettingsManager::IsMusicOn = false;
}

void Settings::SoundOn() {
  Service::PlayerStoreSaver::SaveSetting("SoundOn", 1);
  SettingsManager::IsSoundOn = true;
}

void Settings::SoundOff() {
  Service::PlayerStoreSaver::SaveSetting("SoundOn", 0);
  SettingsManager::IsSoundOn = false;
}

// The comfort switches are kept like the audio ones: a refused write lands later with the profile.
void Settings::VibrationOn() {
  // The comfort settings take their store keys from constants in ComfortSettings, while the audio
  // ones spell theirs out here.
  Service::PlayerStoreSaver::SaveSetting(ComfortSettings::VibrationKey, 1);
  ComfortSettings::IsVibrationOn = true;
}

void Settings::VibrationOff() {
  Service::PlayerStoreSaver::SaveSetting(ComfortSettings::VibrationKey, 0);
  ComfortSettings::IsVibrationOn = false;
}

void Settings::ReducedMotionOn() {
  Service::PlayerStoreSaver::SaveSetting(ComfortSettings::ReducedMotionKey, 1);
  ComfortSettings::IsReducedMotion = true;
}

void Settings::ReducedMotionOff() {
  Service::PlayerStoreSaver::SaveSetting(ComfortSettings::ReducedMotionKey, 0);
  ComfortSettings::IsReducedMotion = false;
}

void Settings::LargeTextOn() {
  Service::PlayerStoreSaver::SaveSetting(ComfortSettings::LargeTextKey, 1);
  // Large text is changed through a function, unlike the other settings, whose flags are assigned
  // directly.
  ComfortSettings::SetLargeText(true);
}

void Settings::LargeTextOff() {
  Service::PlayerStoreSaver::SaveSetting(ComfortSettings::LargeTextKey, 0);
  ComfortSettings::SetLargeText(false);
}

void Settings::Start() {
  // Pairs each switch with the flag it must show; a new setting that has a switch needs an entry
  // here, or its switch keeps the state left by its own first-frame flip.
  const std::pair<engine::Ref<engine::Object>*, bool> switches[] = {
      {&ToggleMusic, SettingsManager::IsMusicOn},
      {&ToggleSound, SettingsManager::IsSoundOn},
      {&ToggleVibration, ComfortSettings::IsVibrationOn},
      {&ToggleReducedMotion, ComfortSettings::IsReducedMotion},
      {&ToggleLargeText, ComfortSettings::IsLargeText}};
  // Switch(flag) sets a state outright, replacing the one from ToggleButton::Start. With music on
  // and a switch described as on, that Start flips it to off and this call puts it back to on; in
  // the reverse order the flip would come last and show off. An unset object, or one without a
  // ToggleButton, is skipped.
  for (const auto& [object, flag] : switches)
    if (engine::Object* o = object->Get())
      if (auto* toggle = o->GetComponent<ToggleButton>()) toggle->Switch(flag);
}

void Settings::Reflect(engine::TypeBuilder<Settings>& t) {
  t.Field("ToggleMusic", &Settings::ToggleMusic)
      .Field("ToggleSound", &Settings::ToggleSound)
      .Field("ToggleVibration", &Settings::ToggleVibration)
      .Field("ToggleReducedMotion", &Settings::ToggleReducedMotion)
      .Field("ToggleLargeText", &Settings::ToggleLargeText)
      .Operation("MusicOn", &Settings::MusicOn)
      .Operation("MusicOff", &Settings::MusicOff)
      .Operation("SoundOn", &Settings::SoundOn)
      .Operation("SoundOff", &Settings::SoundOff)
      .Operation("VibrationOn", &Settings::VibrationOn)
      .Operation("VibrationOff", &Settings::VibrationOff)
      .Operation("ReducedMotionOn", &Settings::ReducedMotionOn)
      .Operation("ReducedMotionOff", &Settings::ReducedMotionOff)
      .Operation("LargeTextOn", &Settings::LargeTextOn)
      .Operation("LargeTextOff", &Settings::LargeTextOff);
}
