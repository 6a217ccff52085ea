// The SDL_mixer audio device (see SdlAudioDevice.h).
#include "audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/Assets.h"

namespace engine {

// Mixer-side state shared by the device's methods. channelVoice and voiceChannel are two views of
// one pairing, so Start and Stop change them together. Because 0 in channelVoice means free, voice
// numbers must not be 0.
struct SdlAudioDevice::Impl {
  struct Converted {
    size_t samples = 0;  // of the clip when converted, to notice a replaced clip
    std::vector<Uint8> bytes;
    Mix_Chunk* chunk = nullptr;
  };
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // Keyed by the clip's address. Map nodes stay put as others are added, so the bytes a chunk
  // points into do not move.
  std::map<const AudioClip*, Converted> chunks;
  std::vector<int> channelVoice;  // voice on each mixer channel, 0 when free
  std::map<int, int> voiceChannel;

  // Returns the clip in the output format, converting on the first call and again when the sample
  // count differs. A throw leaves chunk null, so the next call tries again.
  Mix_Chunk* ChunkOf(const AudioClip& clip) {
    Converted& c = chunks[&clip];
    if (c.chunk && c.samples == clip.SampleCount()) return c.chunk;
    if (c.chunk) {
      // The clip changed under the same address: stop what plays the old data first.
      for (size_t ch = 0; ch < channelVoice.size(); ++ch)
        if (Mix_GetChunk(static_cast<int>(ch)) == c.chunk) Mix_HaltChannel(static_cast<int>(ch));
      Mix_FreeChunk(c.chunk);
      c.chunk = nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, clip.sampleRate, format, static_cast<Uint8>(channels), frequency) < 0)
      throw std::runtime_error(std::string("audio: cannot convert clip '") + clip.name + "': " + SDL_GetError());
    const std::vector<float>& samples = clip.Samples();
    const size_t bytes = samples.size() * sizeof(float);
    // SDL converts in place, so the buffer must hold the largest stage: len_mult times the input.
    // For a 22050 Hz clip of 1000 samples, 4000 bytes of mono float become about 8000 bytes of
    // 16-bit stereo at 44100 Hz.
    c.bytes.assign(bytes * static_cast<size_t>(cvt.len_mult) + 16, 0);
    if (bytes) std::memcpy(c.bytes.data(), samples.data(), bytes);
    cvt.buf = c.bytes.data();
    cvt.len = static_cast<int>(bytes);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
      throw std::runtime_error(std::string("audio: cannot convert clip '") + clip.name + "': " + SDL_GetError());
    const Uint32 length = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : cvt.len);
    // The chunk refers to these bytes without copying them, so they must outlive it.
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), length);
    c.samples = samples.size();
    return c.chunk;
  }

  // A channel is free by this table, not by whether it still sounds: a clip that has ended keeps
  // its channel until Stop. With 16 taken, the table grows to 24 and channel 16 is returned.
  int FreeChannel() {
    for (size_t i = 0; i < channelVoice.size(); ++i)
      if (channelVoice[i] == 0) return static_cast<int>(i);
    const int first = static_cast<int>(channelVoice.size());
    channelVoice.resize(channelVoice.size() + 8, 0);
    Mix_AllocateChannels(static_cast<int>(channelVoice.size()));
    return first;
  }

  static int MixerVolume(float volume, bool mute) {
    // Volume 0.3 gives 38.4, rounded to 38 of 128; values outside 0..1 are clamped.
    return mute ? 0 : static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }
};

SdlAudioDevice::SdlAudioDevice() : _impl(std::make_unique<Impl>()) {}

namespace {

// Whether a Linux machine has anything SDL could play through: a sound card (/dev/snd), a sound
// server (PulseAudio or PipeWire, also over the network), or a driver the user chose. Without one
// SDL ends up in ALSA, whose library prints a page of errors to stderr before giving up.
bool mayHaveSound() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  namespace fs = std::filesystem;
  std::error_code ignored;
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER") || fs::exists("/dev/snd", ignored)) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return runtime && (fs::exists(fs::path(runtime) / "pulse" / "native", ignored) ||
                     fs::exists(fs::path(runtime) / "pipewire-0", ignored));
#else
  return true;
#endif
}

}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
  if (!mayHaveSound()) throw std::runtime_error("no sound card or sound server");
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) throw std::runtime_error(std::string("audio: ") + SDL_GetError());
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0) {
    const std::string why = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    throw std::runtime_error("audio: cannot open the output: " + why);
  }
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
  int channels = 0;
  Mix_QuerySpec(&d->_impl->frequency, &d->_impl->format, &channels);
  d->_impl->channels = channels;
  d->_impl->channelVoice.assign(16, 0);
  Mix_AllocateChannels(16);
  return d;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Channels halt before their chunks are freed, and the chunks go before the mixer closes. The
  // sample bytes live in _impl, which is destroyed after this body.
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : _impl->chunks)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Start(int voice, const AudioClip& clip, float volume, bool mute, bool loop) {
  // Stopping first keeps a voice from holding two channels, and also means that an empty clip
  // silences the voice.
  Stop(voice);
  if (clip.SampleCount() == 0) return;
  Mix_Chunk* chunk = _impl->ChunkOf(clip);
  const int ch = _impl->FreeChannel();
  Mix_Volume(ch, Impl::MixerVolume(volume, mute));
  // A loop count of -1 repeats without end, 0 plays once. On failure nothing is recorded, so the
  // channel stays free.
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return;
  _impl->channelVoice[static_cast<size_t>(ch)] = voice;
  _impl->voiceChannel[voice] = ch;
}

void SdlAudioDevice::SetVolume(int voice, float volume, bool mute) {
  auto it = _impl->voiceChannel.find(voice);
  if (it != _impl->voiceChannel.end()) Mix_Volume(it->second, Impl::MixerVolume(volume, mute));
}

void SdlAudioDevice::Stop(int voice) {
  auto it = _impl->voiceChannel.find(voice);
  if (it == _impl->voiceChannel.end()) return;
  Mix_HaltChannel(it->second);
  _impl->channelVoice[static_cast<size_t>(it->second)] = 0;
  _impl->voiceChannel.erase(it);
}

int SdlAudioDevice::SoundingChannels() const { return Mix_Playing(-1); }

std::vector<int> SdlAudioDevice::VoiceVolumes() const {
  std::vector<int> out;
  // Passing -1 to Mix_Volume reads the volume without changing it. Voices whose clip has ended are
  // included until they are stopped.
  for (size_t ch = 0; ch < _impl->channelVoice.size(); ++ch)
    if (_impl->channelVoice[ch]) out.push_back(Mix_Volume(static_cast<int>(ch), -1));
  return out;
}

}  // namespace engine
