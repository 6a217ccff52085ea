// engine::NullAudioDevice: the silent device of tests and headless runs. It keeps every start in
// order (clip name, volume, mute, loop) and the voices playing now with their current volume.
#pragma once
#include <stddef.h>
#include <map>
#include <string>
#include <vector>

#include "audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
 public:
  struct Voice {
    std::string clip;
    float volume = 1;
    bool mute = false;
    bool loop = false;
  };

  void Start(int voice, const AudioClip& clip, float volume, bool mute, bool loop) override;
  void SetVolume(int voice, float volume, bool mute) override;
  void Stop(int voice) override;
  const char* Name() const override { return "null"; }

  // Every start since the last Clear, as it was started.
  const std::vector<Voice>& Started() const { return _started; }
  size_t CountOf(const std::string& clip) const;
  // The voices playing now, in the order they started, with their current volume and mute.
  std::vector<Voice> Playing() const;
  void Clear();

  // The current device when it is the null one, otherwise null.
  static NullAudioDevice* Current();

 private:
  std::vector<Voice> _started;
  std::map<int, Voice> _playing;
};

}  // namespace engine
