// engine::AudioSystem: the playing sources of a world. At the end of each frame it frees the
// device voices of sources whose clips have ended.
#pragma once
#include <stddef.h>
#include <vector>

#include "core/Ref.h"
#include "core/World.h"

namespace engine {

class AudioSource;

class AudioSystem : public System {
 public:
  explicit AudioSystem(World&) {}
  ~AudioSystem() override;
  void EndOfFrame() override;
  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  size_t PlayingCount() const;

 private:
  std::vector<Ref<AudioSource>> _playing;
};

}  // namespace engine
