// The silent audio device that records what was played (see NullAudioDevice.h).
#include "audio/NullAudioDevice.h"

#include <utility>

#include "core/Assets.h"

namespace engine {

// The same record goes to both containers, but only the copy in _playing follows later SetVolume
// calls; _started keeps the values of the start. Starting a voice that already plays replaces its
// entry.
void NullAudioDevice::Start(int voice, const AudioClip& clip, float volume, bool mute, bool loop) {
  Voice v{clip.name, volume, mute, loop};
  _started.push_back(v);
  _playing[voice] = v;
}

void NullAudioDevice::SetVolume(int voice, float volume, bool mute) {
  auto it = _playing.find(voice);
  if (it == _playing.end()) return;
  it->second.volume = volume;
  it->second.mute = mute;
}

void NullAudioDevice::Stop(int voice) { _playing.erase(voice); }

size_t NullAudioDevice::CountOf(const std::string& clip) const {
  size_t n = 0;
  for (auto& v : _started) n += v.clip == clip;
  return n;
}

// Walks the map by rising voice number, which matches the start order as long as later starts get
// higher numbers.
std::vector<NullAudioDevice::Voice> NullAudioDevice::Playing() const {
  std::vector<Voice> out;
  for (auto& [id, v] : _playing) out.push_back(v);
  return out;
}

void NullAudioDevice::Clear() {
  _started.clear();
  _playing.clear();
}

NullAudioDevice* NullAudioDevice::Current() { return dynamic_cast<NullAudioDevice*>(&AudioDevice::Current()); }

}  // namespace engine
