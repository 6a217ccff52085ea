// The component of the boot screen. On its first frame it prepares the process-wide data (the
// player profile when the store keeps one, the game parameters, the audio on/off flags); a
// percentage label runs up on a fixed timer of about 2.2 s of frame time, and the screen "Menu" is
// loaded once the timer has run out and the data is in (online, the requests run while the label
// counts, each with a bounded time-out).
#pragma once
#include <string>

#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Routine.h"
#include "ui/Label.h"

class GameLoader : public engine::Component {
 public:
  engine::Ref<engine::Label> Percentage;  // shows the progress as "%00" .. "%100"

  GameLoader() = default;
  // A copy starts its timer from the beginning.
  GameLoader(const GameLoader& other) : engine::Component(other), Percentage(other.Percentage) {}

  void Start() override;
  void Update() override;

  float Time() const { return _time; }
  bool Initialized() const { return _initialized; }
  // True once the profile load and the parameters have finished (at once offline).
  static bool Prepared();

  static void Reflect(engine::TypeBuilder<GameLoader>& t) { t.Field("Percentage", &GameLoader::Percentage); }

 private:
  // Prepares the data: profile, parameters, audio flags; ends after the end of the frame. A
  // step that fails is logged and the later steps still run.
  engine::Routine Inialize();
  // Waits for the timer and the data, then loads "Menu".
  engine::Routine Load();
  void initializePlayer();
  void initializeParameters();
  // The flag of key ("MusicOn" or "SoundOn") from the store; a missing key is written as 1.
  void initializeSetting(const std::string& key);
  // Declared for a connectivity test before the data is prepared; nothing runs it.
  void checkConnection() {}

  float _time = 0;
  float _waitTime = 2;  // seconds of frame time from 0 to 1
  bool _initialized = false;
};
