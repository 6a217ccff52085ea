// The current audio device and the numbering of voices (see AudioDevice.h).
#include "audio/AudioDevice.h"

#include <utility>

#include "audio/NullAudioDevice.h"
#include "core/ProcessState.h"

namespace engine {
namespace {
std::unique_ptr<AudioDevice>& current() {
  static std::unique_ptr<AudioDevice> d = std::make_unique<NullAudioDevice>();
  return d;
}
int& lastVoice() {
  static int v = 0;
  return v;
}
const bool registered = ProcessState::Register([] { AudioDevice::Use(nullptr); });
}  // namespace

AudioDevice& AudioDevice::Current() { return *current(); }

void AudioDevice::Use(std::unique_ptr<AudioDevice> device) {
  current() = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

int AudioDevice::NewVoice() { return ++lastVoice(); }

}  // namespace engine
