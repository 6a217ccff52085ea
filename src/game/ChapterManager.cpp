// Turning the player's level into a chapter and a level on screen (see ChapterManager.h).
#include "game/ChapterManager.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "core/Log.h"
#include "core/ProcessState.h"
#include "core/World.h"
#include "game/Chapter.h"
#include "game/EnemyController.h"

// Places a player level in a chapter by running sums of the templates' LevelCount and keeps a copy
// of that template as the level in play. SetLevel drops the old copy, clamps the level, finds the
// chapter and the level within it, copies the template under this object and has the copy's
// Chapter show its pieces; HitEnemy later reaches the enemy through that copy. Level 0 falls to
// the first chapter besides its LevelCount levels: with chapters of 5 and 7, levels 0 to 5 are the
// first chapter's and 6 to 12 the second's.
engine::Ref<ChapterManager> ChapterManager::Instance;

namespace {
const bool registered = engine::ProcessState::Register([] { ChapterManager::Instance.Reset(nullptr); });
}

void ChapterManager::Awake() {
  (void)registered;
  // The newcomer replaces the older manager here, the reverse of GameManager, where the newcomer
  // goes.
  if (ChapterManager* older = Instance.Get(); older && older != this) GetWorld()->Destroy(older);
  Instance = this;
  GetWorld()->DontDestroyOnLoad(&GetObject());
}

void ChapterManager::Start() {
  // Adds to the field without clearing it, so the total relies on Start running once. SetLevel
  // does not depend on it: it sums afresh through levelSum.
  for (size_t i = 0; i < Chapters.size(); ++i) _totalChapter += chapterTemplate(i).LevelCount;
}

Chapter& ChapterManager::chapterTemplate(size_t index) const {
  engine::Object* t = index < Chapters.size() ? Chapters[index].Get() : nullptr;
  Chapter* c = t ? t->GetComponent<Chapter>() : nullptr;
  if (!c)
    throw std::runtime_error("ChapterManager on '" + GetObject().Path() + "': chapter " + std::to_string(index) +
                             (t ? " has no Chapter component" : " is missing"));
  return *c;
}

int32_t ChapterManager::levelSum() const {
  int32_t sum = 0;
  for (size_t i = 0; i < Chapters.size(); ++i) sum += chapterTemplate(i).LevelCount;
  return sum;
}

int32_t ChapterManager::getLevelOfChapter(int32_t playerLevel) const {
  int32_t a = 0;
  for (size_t i = 0; i < Chapters.size(); ++i) {
    const int32_t b = a + chapterTemplate(i).LevelCount;
    // With chapters of 5 and 7, level 8 passes the first (5 < 8) and stops at 12, giving 8 - 5 =
    // 3; level 5 gives 5, the first boss.
    if (b >= playerLevel) return playerLevel - a;
    a = b;
  }
  return playerLevel;
}

int32_t ChapterManager::GetChapterIndex(int32_t playerLevel) const {
  int32_t sum = 0;
  for (size_t i = 0; i < Chapters.size(); ++i) {
    sum += chapterTemplate(i).LevelCount;
    if (sum >= playerLevel) return static_cast<int32_t>(i);
  }
  // Past the last sum this falls back to the first chapter, while getLevelOfChapter returns the
  // level unchanged; SetLevel clamps first so that the two agree.
  return 0;
}

bool ChapterManager::IsChapterBoss(int32_t playerLevel) const {
  int32_t sum = 0;
  for (size_t i = 0; i < Chapters.size(); ++i) {
    sum += chapterTemplate(i).LevelCount;
    if (sum == playerLevel) return true;
  }
  return false;
}

Chapter* ChapterManager::GetChapter(int32_t level) const {
  if (Chapters.empty()) return nullptr;
  return &chapterTemplate(static_cast<size_t>(GetChapterIndex(level)));
}

void ChapterManager::SetLevel(int32_t level) {
  DestroyChapter();
  if (Chapters.empty()) throw std::runtime_error("ChapterManager on '" + GetObject().Path() + "' has no chapters");
  // The arithmetic has no chapter for a level outside 0..last: build the nearest level instead.
  const int32_t last = levelSum();
  // With chapters of 5 and 7, last is 12, so level 13 builds 12, the last boss.
  if (level > last || level < 0) {
    const int32_t built = level < 0 ? 0 : last;
    engine::Log::Write("Player level " + std::to_string(level) + " is outside the levels 0 to " + std::to_string(last) +
                       "; building level " + std::to_string(built));
    level = built;
  }
  const int32_t index = GetChapterIndex(level);
  const int32_t levelOfChapter = getLevelOfChapter(level);
  _chapterObject = GetWorld()->Instantiate(*Chapters[static_cast<size_t>(index)].Get(), &GetObject());
  _chapter = _chapterObject->GetComponent<Chapter>();
  _chapter->SetUpChapter(levelOfChapter);
}

void ChapterManager::DestroyChapter() {
  if (_chapterObject) GetWorld()->Destroy(_chapterObject.Get());
}

void ChapterManager::HitEnemy(int32_t damage) {
  Chapter* chapter = _chapter.Get();
  // No chapter built and a chapter with no enemy shown end in the same error.
  EnemyController* enemy = chapter ? chapter->_enemyController.Get() : nullptr;
  if (!enemy) throw std::runtime_error("ChapterManager: there is no enemy on screen to hit");
  enemy->GetDamage(damage);
}

void ChapterManager::Reflect(engine::TypeBuilder<ChapterManager>& t) {
  t.Field("Chapters", &ChapterManager::Chapters)
      .Property("TotalLevel", &ChapterManager::TotalLevel)
      .Operation("DestroyChapter", &ChapterManager::DestroyChapter);
}
