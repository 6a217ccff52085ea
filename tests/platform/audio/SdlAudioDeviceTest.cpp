// The SDL_mixer device on SDL's dummy output: sources get mixer channels of their own, with their
// volume and mute, and give them back when they stop.
#include <gtest/gtest.h>

#include <cstdlib>

#include "audio/AudioSource.h"
#include "audio/SdlAudioDevice.h"
#include "core/Testing.h"

using namespace engine;

namespace {

TEST(SdlAudioDevice, SourcesPlayOnChannelsOfTheirOwn) {
  engine::testing::ResetProcess();
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::unique_ptr<SdlAudioDevice> opened;
  try {
    opened = SdlAudioDevice::Open();
  } catch (const std::exception& e) {
    GTEST_SKIP() << e.what();
  }
  SdlAudioDevice* device = opened.get();
  AudioDevice::Use(std::move(opened));

  AudioClip clip;
  clip.name = "tone";
  clip.SetSamples(std::vector<float>(44100, 0.25f));
  engine::testing::TestWorld w;
  auto* a = w.world().CreateObject("A")->AddComponent<AudioSource>();
  auto* b = w.world().CreateObject("B")->AddComponent<AudioSource>();
  a->clip = b->clip = &clip;
  a->SetVolume(0.5f);
  b->SetMute(true);
  a->Play();
  b->Play();
  EXPECT_EQ(device->SoundingChannels(), 2);
  EXPECT_EQ(device->VoiceVolumes(), (std::vector<int>{64, 0}));
  a->Stop();
  EXPECT_EQ(device->SoundingChannels(), 1);
  w.Step(60, 0.02f);  // past the clip's second: the voice is given back
  EXPECT_TRUE(device->VoiceVolumes().empty());
  AudioDevice::Use(nullptr);
}

}  // namespace
