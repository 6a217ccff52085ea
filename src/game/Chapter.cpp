// Setting up a chapter's level on screen: soldier or boss, background and music (see Chapter.h).
#include "game/Chapter.h"

#include <stddef.h>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include "audio/AudioSource.h"
#include "common/Math.h"
#include "common/SettingsManager.h"
#include "game/EnemyController.h"

// Puts one level's background, shield and enemy on screen and starts the matching music. Awake
// hides every piece, so nothing shows until SetUpChapter picks the boss set for level LevelCount
// or a soldier set for another level. Each piece goes through show, which remembers it so that the
// next level can hide it. The enemy's controller is kept as well, and HitEnemy passes damage to
// it, so a level must be set up before the first hit.
void Chapter::Awake() {
  auto hide = [](const engine::Ref<engine::Object>& o) {
    if (o) o->SetActive(false);
  };
  hide(Boss);
  hide(BossShield);
  hide(BossBackground);
  for (auto& o : Soldiers) hide(o);
  for (auto& o : Shields) hide(o);
  for (auto& o : Backgrounds) hide(o);
}

void Chapter::SetUpChapter(int32_t level) {
  if (level == LevelCount)
    setUpBossLevel();
  else
    setUpSoldierLevel(level);
}

// Never returns null: an empty list gives index -1, and that, an index outside the list or an
// unset reference throws. It runs before show is entered, so a failure leaves that kind of piece
// as it was.
engine::Object* Chapter::pick(const std::vector<engine::Ref<engine::Object>>& pieces, int32_t level,
                              const char* what) const {
  const int32_t n = static_cast<int32_t>(pieces.size());
  const int32_t i = n > 0 ? Utils::Math::Distribute(level, 0, LevelCount, 0, n) : -1;
  if (i < 0 || i >= n || !pieces[static_cast<size_t>(i)])
    throw std::out_of_range("Chapter on '" + GetObject().Path() + "': no " + what + " for level " +
                            std::to_string(level) + " of " + std::to_string(LevelCount));
  return pieces[static_cast<size_t>(i)].Get();
}

// `shown` is the chapter's own reference, updated here. When two levels share a piece, it is
// switched off and on again. A null `next` just leaves nothing shown.
void Chapter::show(engine::Ref<engine::Object>& shown, engine::Object* next, bool moveUnderChapter) {
  if (shown && shown->ActiveSelf()) shown->SetActive(false);
  shown = next;
  if (!next) return;
  if (moveUnderChapter) next->SetParent(&GetObject(), true);
  next->SetActive(true);
}

void Chapter::setUpSoldierLevel(int32_t level) {
  show(_backgroundObject, pick(Backgrounds, level, "background"), true);
  show(_shieldObject, pick(Shields, level, "shield"), false);
  show(_enemyObject, pick(Soldiers, level, "soldier"), true);
  _enemyController = _enemyObject->GetComponent<EnemyController>();
  playMusic(false);
}

// Unlike the soldier pieces, these may be unset, hence the null test before the controller is
// fetched.
void Chapter::setUpBossLevel() {
  show(_backgroundObject, BossBackground.Get(), true);
  show(_shieldObject, BossShield.Get(), false);
  show(_enemyObject, Boss.Get(), true);
  _enemyController = _enemyObject ? _enemyObject->GetComponent<EnemyController>() : nullptr;
  playMusic(true);
}

void Chapter::playMusic(bool bossMusic) {
  engine::AudioSource* boss = BossMusic ? BossMusic->GetComponent<engine::AudioSource>() : nullptr;
  engine::AudioSource* common = CommonMusic ? CommonMusic->GetComponent<engine::AudioSource>() : nullptr;
  // Mute and volume are set before Play, so the music starts with the player's settings. Setting
  // the volume also ends an earlier LowerMusic.
  ApplyMusicSetting();
  for (engine::AudioSource* source : {boss, common})
    if (source) source->SetVolume(SettingsManager::MusicVolume);
  engine::AudioSource* play = bossMusic ? boss : common;
  engine::AudioSource* stop = bossMusic ? common : boss;
  if (play) play->Play();
  if (stop) stop->Stop();
}

// Music that is off is muted, not stopped, so switching it on again needs no new Play.
void Chapter::ApplyMusicSetting() {
  for (engine::Ref<engine::Object>* music : {&CommonMusic, &BossMusic})
    if (engine::AudioSource* source = *music ? (*music)->GetComponent<engine::AudioSource>() : nullptr)
      source->SetMute(!SettingsManager::IsMusicOn);
}

// The volume is worked out from the setting, not from the current volume, so repeated calls don't
// lower it further.
void Chapter::LowerMusic(bool lowered) {
  for (engine::Ref<engine::Object>* music : {&CommonMusic, &BossMusic})
    if (engine::AudioSource* source = *music ? (*music)->GetComponent<engine::AudioSource>() : nullptr)
      source->SetVolume(SettingsManager::MusicVolume * (lowered ? LoweredMusic : 1.0f));
}

void Chapter::HitEnemy(int32_t damage) {
  if (!_enemyController) throw std::runtime_error("Chapter on '" + GetObject().Path() + "': no enemy is shown");
  _enemyController->GetDamage(damage);
}

void Chapter::Reflect(engine::TypeBuilder<Chapter>& t) {
  t.Field("LevelCount", &Chapter::LevelCount)
      .Field("Boss", &Chapter::Boss)
      .Field("BossShield", &Chapter::BossShield)
      .Field("BossBackground", &Chapter::BossBackground)
      .Field("Soldiers", &Chapter::Soldiers)
      .Field("Shields", &Chapter::Shields)
      .Field("Backgrounds", &Chapter::Backgrounds)
      .Field("CommonMusic", &Chapter::CommonMusic)
      .Field("BossMusic", &Chapter::BossMusic);
}
