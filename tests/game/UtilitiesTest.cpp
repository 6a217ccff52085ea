// The shared utilities gameplay leans on: waits for the end of named animations, the popup that
// closes itself, the sound helper, lower-casing a first letter and the silent log entry point.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "anim/Animator.h"
#include "anim/AnimatorController.h"
#include "anim/Armature.h"
#include "common/AnimatorExtensions.h"
#include "common/LogManager.h"
#include "common/PopupPanelAnimation.h"
#include "common/SettingsManager.h"
#include "common/SkeletalAnimationExtensions.h"
#include "common/SystemStringExtensions.h"
#include "core/Assets.h"
#include "game/GameUtils.h"

namespace {

// A component whose routine waits as asked and notes when it went on.
class Waiter : public engine::Component {
 public:
  // A negative time means the routine has not gone on yet. The tests read it both as that flag and
  // as the moment of waking.
  double wentOn = -1;
  void WaitFor(engine::Routine wait) { StartRoutine(Run(std::move(wait))); }
  static void Reflect(engine::TypeBuilder<Waiter>&) {}

 private:
  engine::Routine Run(engine::Routine wait) {
    // The wait is a parameter taken by value, so it lives in this coroutine's own frame until the
    // routine ends, long after WaitFor has returned.
    co_await std::move(wait);
    wentOn = engine::Time::RealTime();
  }
};

class UtilitiesTest : public GameTest {
 protected:
  // The argument is JSON pasted between the brackets of the components array, so several
  // components are passed as one comma-separated text. The object is called "Thing", which lets a
  // component refer to its own object by that name.
  engine::Object& Spawn(const std::string& components) {
    return *tw->Spawn(R"({ "objects": [ { "name": "Thing", "components": [ )" + components + " ] } ] }").front();
  }
  // Starts the wait in the next frame's first step and returns the time it was started at.
  double Wait(Waiter& waiter, engine::Routine wait) {
    // Stepping comes first, and no step follows before the return. The start time and the
    // beginning of the wait therefore belong to the same frame, and a wait that has nothing to
    // wait for is already over when the caller looks.
    tw->Step(1, kFrame);
    const double start = engine::Time::RealTime();
    waiter.WaitFor(std::move(wait));
    return start;
  }
};

TEST_F(UtilitiesTest, AnAnimatorWaitLastsTheFirstClipOfThatExactName) {
  // Two clips share the name "Out", 0.5 and 2 seconds long. Taking the second would leave the
  // waiter asleep at 0.55 seconds, with wentOn still -1. The only state is "Idle", so the length
  // has to come from the clip list and not from a state being played.
  auto controller = engine::AnimatorController::ParseText(R"({ "clips": [
      { "name": "Out", "length": 0.5 }, { "name": "Out", "length": 2 }, { "name": "In", "length": 1 } ],
      "states": [ { "name": "Idle" } ], "transitions": [] })",
                                                          "twice", "twice.json");
  engine::Object& o = *world().CreateObject("Thing");
  auto* animator = o.AddComponent<engine::Animator>();
  animator->Controller = controller.get();
  auto* waiter = o.AddComponent<Waiter>();
  const double start = Wait(*waiter, AnimatorExtensions::WaitForEndOf(*animator, "Out"));
  tw->StepSeconds(0.45, kFrame);
  EXPECT_LT(waiter->wentOn, 0);
  tw->StepSeconds(0.1, kFrame);
  // A routine goes on only when a frame is stepped, so the end may be off by up to one frame. The
  // small extra absorbs rounding.
  EXPECT_NEAR(waiter->wentOn - start, 0.5, kFrame + 1e-6);

  auto* other = o.AddComponent<Waiter>();
  Wait(*other, AnimatorExtensions::WaitForEndOf(*animator, "out"));  // letter case differs: no clip
  // No step has run since the wait began, so a time of zero or more shows that the routine went
  // straight through.
  EXPECT_GE(other->wentOn, 0);
}

TEST_F(UtilitiesTest, AnArmatureWaitLastsOneNominalPlayAndAMissingNameFails) {
  engine::Object& o = Spawn(R"({ "type": "Armature", "Data": { "asset": "armature/c1_soldier1" }, "TimeScale": 3 })");
  auto* armature = o.GetComponent<engine::Armature>();
  auto* waiter = o.AddComponent<Waiter>();
  armature->FadeIn("Idle");  // a looping animation, played three times as fast
  const float idle = armature->Duration("Idle");
  // The expected wait is the full Duration, although the time scale is 3. A wait that followed the
  // playing speed would end after a third of it and miss the check below.
  const double start = Wait(*waiter, SkeletalAnimationExtensions::WaitForEndOf(*armature, "Idle"));
  tw->StepSeconds(idle + 2 * kFrame, kFrame);
  EXPECT_NEAR(waiter->wentOn - start, idle, kFrame + 1e-6);

  // Emptied so that a match below can only come from the wait for the missing name.
  engine::Log::Clear();
  auto* lost = o.AddComponent<Waiter>();
  Wait(*lost, SkeletalAnimationExtensions::WaitForEndOf(*armature, "Dance"));
  bool logged = false;
  for (const auto& line : engine::Log::Lines()) logged = logged || line.find("Dance") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(UtilitiesTest, APopupClosesOnceAfterItsOpening) {
  // Panel points back at "Thing", the object that carries the component, so the popup hides
  // itself.
  engine::Object& panel = Spawn(R"({ "type": "Animator", "Controller": { "asset": "anim/Popup" } },
                                   { "type": "PopupPanelAnimation", "Panel": { "object": "Thing" } })");
  tw->Step(1, kFrame);
  EXPECT_EQ(panel.GetComponent<engine::Animator>()->CurrentState(), "Popup_In");
  // Together with the next steps this brackets the closing: still open about 1.2 seconds after the
  // first frame, hidden 0.1 seconds later.
  tw->StepSeconds(1.2, kFrame);
  EXPECT_TRUE(panel.ActiveSelf());
  tw->StepSeconds(0.1, kFrame);
  EXPECT_FALSE(panel.ActiveSelf());
  panel.SetActive(true);
  // Two seconds is longer than the whole sequence, so a sequence restarted by the activation would
  // have hidden the panel again by now.
  tw->StepSeconds(2, kFrame);
  EXPECT_TRUE(panel.ActiveSelf());  // its sequence ran on its first frame only
  panel.GetComponent<PopupPanelAnimation>()->ActivateAndClosePanel();
  EXPECT_TRUE(panel.ActiveSelf());
}

TEST_F(UtilitiesTest, PlaySoundFollowsTheSoundFlagNotTheVolume) {
  const engine::AudioClip* clip = &engine::Assets::Require<engine::AudioClip>("clip", "coin_hit");
  // The volume is full while the flag is off, so silence here can only be due to the flag. The
  // second half turns both round: the clip starts, but at volume 0.
  SettingsManager::IsSoundOn = false;
  SettingsManager::SoundFxVolume = 1;
  Utils::Game::PlaySound(clip);
  EXPECT_TRUE(audio().Started().empty());
  EXPECT_EQ(world().Find("One shot audio"), nullptr);

  SettingsManager::IsSoundOn = true;
  SettingsManager::SoundFxVolume = 0;
  Utils::Game::PlaySound(clip);
  ASSERT_EQ(audio().Started().size(), 1u);
  EXPECT_EQ(audio().Started()[0].clip, "coin_hit");
  EXPECT_FLOAT_EQ(audio().Started()[0].volume, 0);
  Utils::Game::PlaySound(nullptr);
  // The count is still the one from the clip before, so a null clip started nothing.
  EXPECT_EQ(audio().Started().size(), 1u);
}

struct Lowered {
  const char *in, *out;
};

class ToLowerFirstCharTest : public ::testing::TestWithParam<Lowered> {};

TEST_P(ToLowerFirstCharTest, LowersOnlyAnUpperCaseFirstLetter) {
  EXPECT_EQ(SystemStringExtensions::ToLowerFirstChar(std::string(GetParam().in)), GetParam().out);
}

// Besides the plain cases, the empty text has no first letter to change, "7Up" begins with
// something that has no lower case, and the leading space of " Name" is not skipped to reach the
// N.
INSTANTIATE_TEST_SUITE_P(Texts, ToLowerFirstCharTest,
                         ::testing::Values(Lowered{"Name", "name"}, Lowered{"name", "name"}, Lowered{"", ""},
                                           Lowered{"7Up", "7Up"}, Lowered{"NAME", "nAME"}, Lowered{"N", "n"},
                                           Lowered{" Name", " Name"}));

TEST(SystemStringExtensionsTest, NoValueStaysNoValue) {
  EXPECT_EQ(SystemStringExtensions::ToLowerFirstChar(std::optional<std::string>()), std::nullopt);
  EXPECT_EQ(SystemStringExtensions::ToLowerFirstChar(std::optional<std::string>("Axe")), "axe");
}

TEST(LogManagerTest, AddChangesNothing) {
  // The check reads the whole log, so it needs a process state without lines from earlier work.
  engine::testing::ResetProcess();
  for (auto type : {LogManager::LogType::Error, LogManager::LogType::Assert, LogManager::LogType::Warning,
                    LogManager::LogType::Log, LogManager::LogType::Exception})
    LogManager::Add(type, "something happened");
  EXPECT_TRUE(engine::Log::Lines().empty());
}

}  // namespace
