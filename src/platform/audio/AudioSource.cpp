// Playing a clip on an object (see AudioSource.h).
#include "audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/AudioDevice.h"
#include "audio/AudioSystem.h"
#include "core/Log.h"
#include "core/Time.h"
#include "core/World.h"

namespace engine {

// Plays a clip through the current audio device and keeps the world's AudioSystem told of it. Play
// releases any earlier voice, takes a new number, starts the device and joins the system's list.
// Release undoes this for Stop, disabling, destruction and the system's end-of-frame pass. The end
// of a clip is worked out from the real time since Play, not asked of the device.
AudioSource::~AudioSource() {
  if (_voice) AudioDevice::Current().Stop(_voice);
}

void AudioSource::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
  if (_voice) AudioDevice::Current().SetVolume(_voice, _volume, _mute);
}

void AudioSource::SetMute(bool mute) {
  _mute = mute;
  if (_voice) AudioDevice::Current().SetVolume(_voice, _volume, _mute);
}

void AudioSource::Play() {
  World* w = GetWorld();
  if (!w) return;
  if (!IsActiveAndEnabled()) {
    Log::Write("AudioSource on '" + GetObject().Path() + "' is disabled or inactive: not played");
    return;
  }
  Release();
  if (!clip) return;
  // Reflect binds _volume directly, so a loaded value has not been through SetVolume's clamp.
  _volume = std::clamp(_volume, 0.0f, 1.0f);
  _voice = AudioDevice::NewVoice();
  AudioDevice::Current().Start(_voice, *clip, _volume, _mute, loop);
  _playing = true;
  _startedAt = Time::RealTime();
  w->GetSystem<AudioSystem>().Add(this);
}

void AudioSource::Stop() { Release(); }

void AudioSource::Release() {
  if (_voice) AudioDevice::Current().Stop(_voice);
  _voice = 0;
  // Clearing both the voice and the flag makes a second Release do nothing, as when OnDisable is
  // followed by OnDestroy.
  if (_playing)
    if (World* w = GetWorld()) w->GetSystem<AudioSystem>().Remove(this);
  _playing = false;
}

bool AudioSource::IsPlaying() const {
  if (!_playing || !clip) return false;
  return loop || Time::RealTime() - _startedAt + 1e-6 < clip->Length();  // frame times add up inexactly
}

float AudioSource::PlayingTime() const {
  if (!IsPlaying()) return 0;
  const double t = Time::RealTime() - _startedAt;
  // A looping clip reports its place in the current pass: 2.5 s into a 1 s clip gives 0.5. The
  // length test keeps fmod from dividing by zero.
  return static_cast<float>(loop && clip->Length() > 0 ? std::fmod(t, clip->Length()) : t);
}

Object* AudioSource::PlayClipAtPoint(const AudioClip* clip, Vec3 position, float volume) {
  World* w = World::Current();
  if (!w || !clip) return nullptr;
  Object* o = w->CreateObject("One shot audio");
  o->localPosition = position;
  auto* source = o->AddComponent<AudioSource>();
  source->clip = clip;
  source->SetVolume(volume);
  source->Play();
  w->Destroy(o, clip->Length());
  return o;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Release(); }

void AudioSource::OnDestroy() { Release(); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("mute", &AudioSource::_mute);
  t.Field("volume", &AudioSource::_volume);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
