// The settings panel: switches music and sound effects on and off, in the audio settings and in
// the store ("MusicOn", "SoundOn"), and the comfort settings (vibration, reduced motion, larger
// text; ComfortSettings.h), and shows the current flags on its switches on its first frame. The
// menu's settings panel and the play screen's pause panel each hold one; a switch the panel does
// not have is left unset. Place it after the switches, so their own first-frame flip comes first.
#pragma once
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

class Settings : public engine::Component {
 public:
  engine::Ref<engine::Object> ToggleMusic;
  engine::Ref<engine::Object> ToggleSound;
  engine::Ref<engine::Object> ToggleVibration;
  engine::Ref<engine::Object> ToggleReducedMotion;
  engine::Ref<engine::Object> ToggleLargeText;

  void MusicOn();
  void MusicOff();
  void SoundOn();
  void SoundOff();
  void VibrationOn();
  void VibrationOff();
  void ReducedMotionOn();
  void ReducedMotionOff();
  void LargeTextOn();
  void LargeTextOff();

  void Start() override;

  static void Reflect(engine::TypeBuilder<Settings>& t);
};
