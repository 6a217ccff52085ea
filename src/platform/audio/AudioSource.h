// engine::AudioSource: plays a clip on its object. Play starts the clip from its beginning (again,
// if it was playing); a clip that does not loop stops by itself when it ends. A muted source
// plays silently and still counts as playing. A source with playOnAwake starts when its object
// becomes active; disabling the source or its object stops it.
#pragma once
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {

class AudioSource final : public Component {
 public:
  const AudioClip* clip = nullptr;
  bool loop = false;
  bool playOnAwake = true;

  ~AudioSource() override;

  float Volume() const { return _volume; }
  void SetVolume(float volume);  // kept within 0..1; heard at once
  bool Mute() const { return _mute; }
  void SetMute(bool mute);

  void Play();
  void Stop();
  bool IsPlaying() const;
  float PlayingTime() const;  // seconds since Play (0 when not playing)

  // Plays a clip once from a new object "One shot audio" at a world position of the current
  // world; the object is destroyed when the clip has ended. Returns that object (null when there
  // is no clip or no world).
  static Object* PlayClipAtPoint(const AudioClip* clip, Vec3 position, float volume = 1);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  friend class AudioSystem;
  void Release();  // frees the device voice

  float _volume = 1;
  bool _mute = false;
  bool _playing = false;
  int _voice = 0;
  double _startedAt = 0;
};

}  // namespace engine
