// The player's comfort settings, kept in the persistent key-value store beside "MusicOn" and
// "SoundOn" as integers 1 (on) and 0 (off): "VibrationOn" (hits buzz the device; default on),
// "ReducedMotion" (no camera shake, no flashes; taken from the system's motion preference the
// first time the game starts) and "LargeText" (every label drawn larger; default off). Older
// builds ignore the keys; a missing key is written with its default at boot.
#pragma once
#include <string>

class ComfortSettings {
 public:
  static bool IsVibrationOn;
  static bool IsReducedMotion;
  static bool IsLargeText;
  static constexpr float LargeTextScale = 1.25f;
  static constexpr const char* VibrationKey = "VibrationOn";
  static constexpr const char* ReducedMotionKey = "ReducedMotion";
  static constexpr const char* LargeTextKey = "LargeText";

  // Reads the three keys at boot, writing the missing ones.
  static void Load();

  // Larger text on or off, at once on every label. (The settings panel writes the store.)
  static void SetLargeText(bool on);
};
