// engine::AudioDevice: where the sound of the audio sources goes. Each playing source is one
// voice with a clip, a volume, a mute flag and a loop flag. The process has one current device:
// a NullAudioDevice (silent, counts what was played) until the front end installs an
// SdlAudioDevice when it opens a window. Resetting the process state puts back a fresh null one.
#pragma once
#include <memory>

namespace engine {

class AudioClip;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void Start(int voice, const AudioClip& clip, float volume, bool mute, bool loop) = 0;
  virtual void SetVolume(int voice, float volume, bool mute) = 0;
  virtual void Stop(int voice) = 0;  // also frees a voice whose clip has ended
  virtual const char* Name() const = 0;

  static AudioDevice& Current();
  // Installs a device; null installs a fresh null device. Voices of the old device end with it.
  static void Use(std::unique_ptr<AudioDevice> device);
  // A voice number not used before in this process.
  static int NewVoice();
};

}  // namespace engine
