// engine::SdlAudioDevice: the sound card through SDL_mixer. Each voice plays on a mixer channel
// of its own (channels are added as needed); clips are converted once to the output format.
// The front end installs it with AudioDevice::Use(SdlAudioDevice::Open()) when it opens a window.
#pragma once
#include <memory>
#include <vector>

#include "audio/AudioDevice.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  // Opens the default output at 44100 Hz; throws std::runtime_error with SDL's reason when there
  // is none. SDL_AUDIODRIVER=dummy gives a silent device that still mixes (tests).
  static std::unique_ptr<SdlAudioDevice> Open();
  ~SdlAudioDevice() override;

  void Start(int voice, const AudioClip& clip, float volume, bool mute, bool loop) override;
  void SetVolume(int voice, float volume, bool mute) override;
  void Stop(int voice) override;
  const char* Name() const override { return "sdl"; }

  // Mixer channels sounding now, and the mixer volumes (0..128) of the voices, in channel order.
  int SoundingChannels() const;
  std::vector<int> VoiceVolumes() const;

 private:
  SdlAudioDevice();
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
