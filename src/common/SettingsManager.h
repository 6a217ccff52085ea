// The process-wide audio settings: the on/off flags of music and sound effects and their volumes.
#pragma once

class SettingsManager {
 public:
  static float SoundFxVolume;
  static float MusicVolume;
  static bool IsSoundOn;
  static bool IsMusicOn;
};
