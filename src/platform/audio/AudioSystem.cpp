// A world's playing sources (see AudioSystem.h).
#include "audio/AudioSystem.h"

#include <algorithm>

#include "audio/AudioDevice.h"
#include "audio/AudioSource.h"

namespace engine {

AudioSystem::~AudioSystem() {
  // The world is going: silence what still plays without calling back into it.
  for (auto& r : _playing)
    if (AudioSource* s = r.Get()) {
      if (s->_voice) AudioDevice::Current().Stop(s->_voice);
      s->_voice = 0;
      s->_playing = false;
    }
}

void AudioSystem::EndOfFrame() {
  auto ended = [](const Ref<AudioSource>& r) {
    const AudioSource* s = r.Get();
    return s && !s->IsPlaying();
  };
  // Releasing takes a source out of the list: the walk goes over a copy, made only when one ended.
  if (std::any_of(_playing.begin(), _playing.end(), ended)) {
    auto sources = _playing;
    for (auto& r : sources)
      if (ended(r)) r.Get()->Release();
  }
  _playing.erase(std::remove_if(_playing.begin(), _playing.end(), [](auto& r) { return !r.Get(); }), _playing.end());
}

void AudioSystem::Add(AudioSource* source) {
  if (std::find(_playing.begin(), _playing.end(), source) == _playing.end()) _playing.emplace_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
  _playing.erase(std::remove_if(_playing.begin(), _playing.end(), [&](auto& r) { return r.Raw() == source; }),
                 _playing.end());
}

size_t AudioSystem::PlayingCount() const {
  size_t n = 0;
  for (auto& r : _playing)
    if (AudioSource* s = r.Get(); s && s->IsPlaying()) ++n;
  return n;
}

}  // namespace engine
