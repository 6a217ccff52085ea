// The settings panel: switches music and sound effects on and off, in the audio settings and in
// the store ("MusicOn", "SoundOn"), and shows the current flags on its two switches on its first
// frame. Place it after the switches in the panel, so their own first-frame flip comes first.
#pragma once
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

class Settings : public engine::Component {
 public:
  engine::Ref<engine::Object> ToggleMusic;
  engine::Ref<engine::Object> ToggleSound;

  void MusicOn();
  void MusicOff();
  void SoundOn();
  void SoundOff();

  void Start() override;

  static void Reflect(engine::TypeBuilder<Settings>& t);
};
