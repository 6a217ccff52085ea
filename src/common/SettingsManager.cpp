// The process-wide audio settings and their reset (see SettingsManager.h).
#include "common/SettingsManager.h"

#include "core/ProcessState.h"

float SettingsManager::SoundFxVolume = 0.61f;
float SettingsManager::MusicVolume = 0.61f;
bool SettingsManager::IsSoundOn = true;
bool SettingsManager::IsMusicOn = true;

namespace {
const bool registered = engine::ProcessState::Register([] {
  SettingsManager::SoundFxVolume = 0.61f;
  SettingsManager::MusicVolume = 0.61f;
  SettingsManager::IsSoundOn = true;
  SettingsManager::IsMusicOn = true;
});
}  // namespace
