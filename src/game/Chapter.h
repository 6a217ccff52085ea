// Chapter: the component on each chapter template and on its copy, the level on screen. It holds
// the chapter's level count, its boss with the boss's shield and background, the soldiers,
// shields and backgrounds of its other levels, and its two pieces of music, and shows the right
// ones for a level of the chapter: each array is cut into equal stretches of the chapter's levels.
#pragma once
#include <stdint.h>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

class EnemyController;

class Chapter : public engine::Component {
 public:
  int32_t LevelCount = 0;  // the level of the chapter equal to LevelCount is the boss
  engine::Ref<engine::Object> Boss;
  engine::Ref<engine::Object> BossShield;
  engine::Ref<engine::Object> BossBackground;
  std::vector<engine::Ref<engine::Object>> Soldiers;
  std::vector<engine::Ref<engine::Object>> Shields;
  std::vector<engine::Ref<engine::Object>> Backgrounds;
  engine::Ref<engine::Object> CommonMusic;  // carries the audio source of the soldier levels
  engine::Ref<engine::Object> BossMusic;    // carries the audio source of the boss level

  // Hides every enemy, shield and background, so a fresh copy shows nothing until SetUpChapter.
  void Awake() override;

  // Shows the enemy, shield, background and music for a level of the chapter.
  void SetUpChapter(int32_t level);
  // The music at a fraction of its volume while the game is paused, or back at full volume.
  void LowerMusic(bool lowered);
  static constexpr float LoweredMusic = 0.3f;
  // Mutes the chapter's music or lets it be heard, as the music setting says now.
  void ApplyMusicSetting();
  // The damage of one weapon hit, to the enemy shown.
  void HitEnemy(int32_t damage);

  // What is shown now (none before SetUpChapter).
  engine::Object* BackgroundObject() const { return _backgroundObject.Get(); }
  engine::Object* ShieldObject() const { return _shieldObject.Get(); }
  engine::Object* EnemyObject() const { return _enemyObject.Get(); }
  EnemyController* CurrentEnemy() const { return _enemyController.Get(); }

  static void Reflect(engine::TypeBuilder<Chapter>& t);

 private:
  friend class ChapterManager;
  void setUpSoldierLevel(int32_t level);
  void setUpBossLevel();
  void playMusic(bool bossMusic);
  // Hides the shown piece (if any), then shows `next` as the new one.
  void show(engine::Ref<engine::Object>& shown, engine::Object* next, bool moveUnderChapter);
  engine::Object* pick(const std::vector<engine::Ref<engine::Object>>& pieces, int32_t level, const char* what) const;

  engine::Ref<engine::Object> _backgroundObject;
  engine::Ref<engine::Object> _shieldObject;
  engine::Ref<engine::Object> _enemyObject;
  engine::Ref<EnemyController> _enemyController;
};
