// A world's playing sources (see AudioSystem.h).
#include "audio/AudioSystem.h"

#include <algorithm>

#include "audio/AudioDevice.h"
#include "audio/AudioSource.h"

namespace engine {

// Holds one entry per source entered by Play and drops it when the source is released or its
// reference gives null. EndOfFrame turns a clip that has run out by the clock into a released
// voice.
AudioSystem::~AudioSystem() {
  // The world is going: silence what still plays without calling back into it.
  for (auto& r : playing_)
    if (AudioSource* s = r.Get()) {
      if (s->voice_) AudioDevice::Current().Stop(s->voice_);
      s->voice_ = 0;
      s->playing_ = false;
    }
}

void AudioSystem::EndOfFrame() {
  // Works on a copy because Release calls back into Remove, which erases from playing_ and would
  // invalidate the loop's iterators.
  auto sources = playing_;
  for (auto& r : sources)
    if (AudioSource* s = r.Get(); s && !s->IsPlaying()) s->Release();
  playing_.erase(std::remove_if(playing_.begin(), playing_.end(), [](auto& r) { return !r.Get(); }), playing_.end());
}

void AudioSystem::Add(AudioSource* source) {
  if (std::find(playing_.begin(), playing_.end(), source) == playing_.end()) playing_.emplace_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
  playing_.erase(std::remove_if(playing_.begin(), playing_.end(), [&](auto& r) { return r.Raw() == source; }),
                 playing_.end());
}

size_t AudioSystem::PlayingCount() const {
  size_t n = 0;
  for (auto& r : playing_)
    if (AudioSource* s = r.Get(); s && s->IsPlaying()) ++n;
  return n;
}

}  // namespace engine
