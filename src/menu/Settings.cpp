// The settings panel (see Settings.h).
#include "menu/Settings.h"

#include <vector>

#include "common/SettingsManager.h"
#include "menu/ToggleButton.h"
#include "store/KeyValueStore.h"

void Settings::MusicOn() {
  engine::KeyValueStore::SetInt("MusicOn", 1);
  SettingsManager::IsMusicOn = true;
}

void Settings::MusicOff() {
  engine::KeyValueStore::SetInt("MusicOn", 0);
  SettingsManager::IsMusicOn = false;
}

void Settings::SoundOn() {
  engine::KeyValueStore::SetInt("SoundOn", 1);
  SettingsManager::IsSoundOn = true;
}

void Settings::SoundOff() {
  engine::KeyValueStore::SetInt("SoundOn", 0);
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
