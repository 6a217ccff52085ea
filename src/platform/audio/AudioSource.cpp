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

AudioSource::~AudioSource() {
  if (voice_) AudioDevice::Current().Stop(voice_);
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (voice_) AudioDevice::Current().SetVolume(voice_, volume_, mute_);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (voice_) AudioDevice::Current().SetVolume(voice_, volume_, mute_);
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
  volume_ = std::clamp(volume_, 0.0f, 1.0f);
  voice_ = AudioDevice::NewVoice();
  AudioDevice::Current().Start(voice_, *clip, volume_, mute_, loop);
  playing_ = true;
  startedAt_ = Time::RealTime();
  w->GetSystem<AudioSystem>().Add(this);
}

void AudioSource::Stop() { Release(); }

void AudioSource::Release() {
  if (voice_) AudioDevice::Current().Stop(voice_);
  voice_ = 0;
  if (playing_)
    if (World* w = GetWorld()) w->GetSystem<AudioSystem>().Remove(this);
  playing_ = false;
}

bool AudioSource::IsPlaying() const {
  if (!playing_ || !clip) return false;
  return loop || Time::RealTime() - startedAt_ + 1e-6 < clip->Length();  // frame times add up inexactly
}

float AudioSource::PlayingTime() const {
  if (!IsPlaying()) return 0;
  const double t = Time::RealTime() - startedAt_;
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
  t.Field("mute", &AudioSource::mute_);
  t.Field("volume", &AudioSource::volume_);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
