// Audio sources on the null device: playing, ending, muting, looping, one-shots at a point, and
// sources that start with their object.
#include <gtest/gtest.h>

#include "audio/AudioSource.h"
#include "audio/AudioTypes.h"
#include "audio/NullAudioDevice.h"
#include "core/Testing.h"

using namespace engine;

namespace {

// Plays a short generated clip through sources on the null device and checks two sides of it: the
// source's own state, and the starts and sounding voices the device reports. Tests move time by
// stepping the world in 0.02 s frames, so the end of the 0.49 s clip falls on a known frame. SetUp
// resets the process state before it registers the audio types. Sources hold a pointer to the
// fixture's clip, which is declared before the world and so is destroyed after it.
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::testing::ResetProcess();
    RegisterAudioTypes();
    clip.name = "beep";
    clip.SetSamples(std::vector<float>(21609, 0.1f));  // 0.49 s
  }
  NullAudioDevice& Device() { return *NullAudioDevice::Current(); }
  AudioSource* MakeSource(const char* name = "Speaker") {
    auto* s = w.world().CreateObject(name)->AddComponent<AudioSource>();
    s->clip = &clip;
    return s;
  }
  AudioClip clip;
  engine::testing::TestWorld w;
};

TEST_F(AudioSourceTest, ClipPlaysFromTheStartAndEndsAfterItsLength) {
  AudioSource* s = MakeSource();
  s->SetVolume(0.6f);
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  ASSERT_EQ(Device().Started().size(), 1u);
  EXPECT_EQ(Device().Started()[0].clip, "beep");
  EXPECT_FLOAT_EQ(Device().Started()[0].volume, 0.6f);
  w.Step(24, 0.02f);  // 0.48 s
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->PlayingTime(), 0.48f, 1e-4f);
  // The 25th step brings the time to 0.50 s, past the clip's 0.49 s.
  w.Step(1, 0.02f);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(Device().Playing().empty());  // the voice was freed at the end of the frame

  s->Play();  // from the start again
  // These 0.4 s fit into a new run of the clip, so the source can still be playing only if Play
  // went back to the start.
  w.Step(20, 0.02f);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_EQ(Device().CountOf("beep"), 2u);
}

TEST_F(AudioSourceTest, MutedSourceCountsAsPlayingMuted) {
  AudioSource* s = MakeSource();
  s->SetMute(true);
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  ASSERT_EQ(Device().Playing().size(), 1u);
  EXPECT_TRUE(Device().Started().back().mute);
  s->SetMute(false);
  s->SetVolume(2.0f);  // kept within 0..1
  // The changes reach the voice that is already sounding, with no second Play.
  EXPECT_FALSE(Device().Playing()[0].mute);
  EXPECT_FLOAT_EQ(Device().Playing()[0].volume, 1.0f);
}

TEST_F(AudioSourceTest, LoopingSourcePlaysUntilStopped) {
  AudioSource* s = MakeSource();
  s->loop = true;
  s->Play();
  w.Step(110, 0.02f);
  EXPECT_TRUE(s->IsPlaying());
  // 2.2 s less four lengths of 0.49 s (1.96 s) leaves 0.24 s: the time counts within the current
  // round.
  EXPECT_NEAR(s->PlayingTime(), 2.2f - 4 * 0.49f, 1e-3f);  // four times round, and on
  s->Stop();
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(Device().Playing().empty());
}

TEST_F(AudioSourceTest, DisabledOrInactiveSourceDoesNotPlayAndDeactivatingStopsIt) {
  AudioSource* s = MakeSource();
  s->playOnAwake = false;
  s->Play();
  s->GetObject().SetActive(false);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(Device().Playing().empty());
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  s->GetObject().SetActive(true);
  s->SetEnabled(false);
  s->Play();
  EXPECT_FALSE(s->IsPlaying());
  // Three Play calls but one start: those made while inactive or disabled never reach the device.
  EXPECT_EQ(Device().Started().size(), 1u);
}

TEST_F(AudioSourceTest, OneShotAtAPointIsRemovedWhenItsClipEnds) {
  Object* o = AudioSource::PlayClipAtPoint(&clip, {1, 2, -10}, 0.61f);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->name, "One shot audio");
  EXPECT_EQ(o->Position(), (Vec3{1, 2, -10}));
  ASSERT_EQ(Device().Started().size(), 1u);
  EXPECT_FLOAT_EQ(Device().Started()[0].volume, 0.61f);
  w.Step(24, 0.02f);
  EXPECT_NE(w.Find("One shot audio"), nullptr);
  w.Step(1, 0.02f);
  EXPECT_EQ(w.Find("One shot audio"), nullptr);
  EXPECT_TRUE(Device().Playing().empty());
  EXPECT_EQ(AudioSource::PlayClipAtPoint(nullptr, {0, 0, 0}), nullptr);
}

// An effect template: its source starts when it is made; a volume set right after is heard.
TEST_F(AudioSourceTest, SourceOfADescriptionPlaysOnAwakeWithItsAssetClip) {
  auto objects = w.Spawn(R"({"objects":[{"name":"Hit Effect","components":[
      {"type":"AudioSource","clip":{"asset":"clip/click"},"volume":0.5}]}]})");
  auto* s = objects[0]->GetComponent<AudioSource>();
  EXPECT_TRUE(s->IsPlaying());
  ASSERT_EQ(Device().Started().size(), 1u);
  EXPECT_EQ(Device().Started()[0].clip, "click");
  EXPECT_FLOAT_EQ(Device().Started()[0].volume, 0.5f);
  s->SetVolume(0);
  EXPECT_FLOAT_EQ(Device().Playing()[0].volume, 0.0f);
  // The extra 0.05 s carries the stepping past the end, whatever the length of the asset.
  w.StepSeconds(s->clip->Length() + 0.05);
  EXPECT_FALSE(s->IsPlaying());
}

}  // namespace
