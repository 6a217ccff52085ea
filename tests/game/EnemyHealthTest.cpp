// EnemyController and HealthBar on a small fixture: an enemy with a real soldier armature and its
// bar (an image fill and a context that publishes "Health"), beside a game controller in Play.
#include <gtest/gtest.h>

#include <vector>

#include "GameFixture.h"
#include "anim/Armature.h"
#include "game/HealthBar.h"
#include "ui/Image.h"

namespace {

// Follows damage from EnemyController::GetDamage to the sounds, the armature, the game state and
// the bar, on objects spawned from this text. Health, sounds and state change within the call,
// while the animation and the gliding fill need frames to show. The game manager is disabled, so
// it supplies the Play state without building a level. SetUp runs the first frame before it looks
// up the components, so the tests start from a full bar of 30.
constexpr const char* kEnemy = R"({ "objects": [
  { "name": "Game Manager", "components": [ { "type": "GameManager", "enabled": false } ] },
  { "name": "Enemy", "components": [ { "type": "EnemyController", "Health": 30,
      "Armature": { "object": "Enemy/Armature" }, "HealthBar": { "object": "Canvas/Bar" },
      "SFxHit": { "asset": "clip/enemy_hit" }, "SFxDead": { "asset": "clip/enemy_dead" } } ],
    "children": [ { "name": "Armature", "components": [ { "type": "Armature", "Data": { "asset": "armature/c1_soldier1" } } ] } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Bar", "components": [ { "type": "HealthBar", "Fill": { "object": "Canvas/Bar/Fill" } }, { "type": "DataBindContext" } ],
      "children": [ { "name": "Fill", "components": [ { "type": "Image", "imageType": "Filled" } ] } ] } ] } ] })";

class EnemyHealthTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    tw->Spawn(kEnemy, "enemy.json");
    tw->Step(1, kFrame);
    ctl = tw->FindComponent<EnemyController>("Enemy");
    bar = tw->FindComponent<HealthBar>("Bar");
    fill = tw->FindComponent<engine::Image>("Fill");
    armature = tw->FindComponent<engine::Armature>("Armature");
    auto* context = tw->FindComponent<DataBindContext>("Bar");
    // Subscribing after the first frame keeps the initial fill out of the list. The value is read
    // inside the callback, so two changes within one call are both recorded.
    context->Context()->contextChanged.Subscribe([this, context](const std::string& key) {
      if (key == "Health") shownHealth.push_back(context->Get("Health").As<int32_t>());
    });
  }
  std::string playing() const {
    const engine::ArmatureAnimationState* s = armature->Playing();
    return s ? s->name : "";
  }

  EnemyController* ctl = nullptr;
  HealthBar* bar = nullptr;
  engine::Image* fill = nullptr;
  engine::Armature* armature = nullptr;
  std::vector<int32_t> shownHealth;
};

TEST_F(EnemyHealthTest, TheFirstFrameFillsTheBarAndIdles) {
  EXPECT_EQ(bar->Health(), 30);
  EXPECT_EQ(bar->MaxHealth(), 30);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
  EXPECT_EQ(playing(), "Idle");
}

TEST_F(EnemyHealthTest, AHitThatLeavesHealthPlaysTheHitAndTheBarGlides) {
  ctl->GetDamage(12);
  EXPECT_EQ(ctl->Health, 18);
  EXPECT_EQ(audio().CountOf("enemy_hit"), 1u);
  EXPECT_EQ(audio().CountOf("enemy_dead"), 0u);
  EXPECT_EQ(shownHealth, (std::vector<int32_t>{18}));
  EXPECT_EQ(GameManager::Instance->State(), GameState::Play);
  tw->Step(1, kFrame);
  EXPECT_EQ(playing(), "GotShot");
  // The target is 18 / 30 = 0.6, and one frame closes 10 / 60 of the gap of 0.4, leaving the fill
  // near 0.933.
  EXPECT_NEAR(fill->fillAmount(), 1 + (0.6f - 1) * 10 * kFrame, 1e-5);
  tw->StepSeconds(armature->Duration("GotShot"), kFrame);
  EXPECT_EQ(playing(), "Idle");
  tw->StepSeconds(1.0, kFrame);
  EXPECT_NEAR(fill->fillAmount(), 0.6f, 1e-3);
}

TEST_F(EnemyHealthTest, AHitToExactlyZeroIsLethal) {
  ctl->GetDamage(12);
  // Without this wait the first hit's return to Idle would still be pending when the enemy dies.
  tw->StepSeconds(armature->Duration("GotShot") + kFrame, kFrame);  // the hit's routine has ended
  ctl->GetDamage(18);
  EXPECT_EQ(ctl->Health, 0);
  EXPECT_EQ(audio().CountOf("enemy_dead"), 1u);
  EXPECT_EQ(GameManager::Instance->State(), GameState::EnemyDead);
  EXPECT_EQ(shownHealth.back(), 0);
  tw->Step(1, kFrame);
  ASSERT_EQ(playing(), "Dead");
  EXPECT_EQ(armature->Playing()->playTimes, 1);
  tw->StepSeconds(3, kFrame);
  EXPECT_EQ(playing(), "Dead");  // nothing brings it back to Idle
}

TEST_F(EnemyHealthTest, AnOverkillStopsAtZeroAndTheKeySeesTheNegativeValueFirst) {
  ctl->GetDamage(12);
  shownHealth.clear();
  ctl->GetDamage(50);
  EXPECT_EQ(ctl->Health, 0);
  // 18 - 50 = -32 is published before the clamp to 0, so a listener on this key has to cope with a
  // negative value for a moment.
  EXPECT_EQ(shownHealth, (std::vector<int32_t>{-32, 0}));
  tw->StepSeconds(1.5, kFrame);
  EXPECT_NEAR(fill->fillAmount(), 0, 1e-3);
}

TEST_F(EnemyHealthTest, TheFirstHitRoutineToEndCutsTheSecondHitShort) {
  const float shot = armature->Duration("GotShot");
  ctl->GetDamage(1);
  tw->StepSeconds(shot / 2, kFrame);
  ctl->GetDamage(1);
  // The first routine ends one full clip after the first hit and returns to Idle, although the
  // second hit is then only about halfway through its own clip.
  tw->StepSeconds(shot / 2 + 2 * kFrame, kFrame);
  EXPECT_EQ(playing(), "Idle");
}

TEST_F(EnemyHealthTest, SetMaxHealthFillsAtOnceAndIncreaseStopsAtTheMaximum) {
  ctl->GetDamage(20);
  tw->Step(3, kFrame);
  bar->SetMaxHealth(40);
  EXPECT_FLOAT_EQ(fill->fillAmount(), 1);
  EXPECT_EQ(shownHealth.back(), 40);
  bar->Decrease(15);
  // 40 - 15 = 25, and 25 + 30 = 55 is cut to 40.
  bar->Increase(30);
  EXPECT_EQ(bar->Health(), 40);
  EXPECT_FLOAT_EQ(bar->TargetFill(), 1);
}

struct Glide {
  float dt;
  float expected;  // fill after one frame from 1 toward 0.5
};

class HealthBarGlideTest : public EnemyHealthTest, public ::testing::WithParamInterface<Glide> {};

TEST_P(HealthBarGlideTest, ClosesTenTimesTheFrameDurationOfTheGapEachFrame) {
  bar->SetMaxHealth(100);
  bar->Decrease(50);
  tw->Step(1, GetParam().dt);
  EXPECT_NEAR(fill->fillAmount(), GetParam().expected, 1e-5);
}

// The share closed is 10 times the frame duration, capped at 1. At 0.01 s it is 0.1, so the fill
// goes from 1 to 0.95; at 0.1 s it is exactly 1. At 0.25 s it would be 2.5 and shoot past the
// target, but the cap stops it at 0.5.
INSTANTIATE_TEST_SUITE_P(FrameDurations, HealthBarGlideTest,
                         ::testing::Values(Glide{0.01f, 0.95f}, Glide{1.0f / 60, 1 - 0.5f / 6}, Glide{0.1f, 0.5f},
                                           Glide{0.25f, 0.5f}));

// Built on GameTest because the bar must be hidden before the first frame, which EnemyHealthTest
// already runs in its SetUp.
TEST_F(GameTest, AnEnemyShownWithItsBarHiddenLeavesTheBarUntouched) {
  tw->Spawn(kEnemy, "enemy.json");
  tw->Find("Bar")->SetActive(false);
  tw->Step(1, kFrame);
  EXPECT_EQ(tw->FindComponent<HealthBar>("Bar")->MaxHealth(), 0);
}

}  // namespace
