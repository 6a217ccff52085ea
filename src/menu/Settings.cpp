// The settings panel (see Settings.h).
#include "menu/Settings.h"

#include <vector>

#include "common/SettingsManager.h"
#include "data/PlayerStoreSaver.h"
#include "menu/ToggleButton.h"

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

void Settings::Start() {
  if (engine::Object* o = ToggleMusic.Get())
    if (auto* toggle = o->GetComponent<ToggleButton>()) toggle->Switch(SettingsManager::IsMusicOn);
  if (engine::Object* o = ToggleSound.Get())
    if (auto* toggle = o->GetComponent<ToggleButton>()) toggle->Switch(SettingsManager::IsSoundOn);
}

void Settings::Reflect(engine::TypeBuilder<Settings>& t) {
  t.Field("ToggleMusic", &Settings::ToggleMusic)
      .Field("ToggleSound", &Settings::ToggleSound)
      .Operation("MusicOn", &Settings::MusicOn)
      .Operation("MusicOff", &Settings::MusicOff)
      .Operation("SoundOn", &Settings::SoundOn)
      .Operation("SoundOff", &Settings::SoundOff);
}
