// ChapterManager: turns the player's level into the level on screen. It holds the chapter
// templates in playing order and does the level arithmetic (which chapter, which level of it,
// whether it is the boss), builds a level by copying a chapter template under itself, and passes
// the weapon's damage to the enemy on screen. The newest manager wins and outlives screen loads,
// and so does the level under it until it is replaced or destroyed.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

class Chapter;

class ChapterManager : public engine::Component {
 public:
  // The live manager, or none.
  static engine::Ref<ChapterManager> Instance;

  // The chapter templates in playing order; each carries a Chapter.
  std::vector<engine::Ref<engine::Object>> Chapters;

  void Awake() override;
  void Start() override;

  // The number of levels of all chapters together, as summed on the manager's first frame.
  int32_t TotalLevel() const { return _totalChapter; }
  // The index of the first chapter whose running sum of level counts reaches playerLevel; 0
  // when none does.
  int32_t GetChapterIndex(int32_t playerLevel) const;
  // Whether playerLevel equals one of the running sums (a chapter's last level, its boss).
  bool IsChapterBoss(int32_t playerLevel) const;
  // The level within its chapter; playerLevel itself when no chapter reaches it.
  int32_t getLevelOfChapter(int32_t playerLevel) const;
  // The Chapter of the template (not of a copy) for a player level.
  Chapter* GetChapter(int32_t level) const;

  // Builds the level for a player level, replacing the one on screen (which goes at the end of
  // the frame). A level above the last one builds the last one.
  void SetLevel(int32_t level);
  // Removes the level on screen.
  void DestroyChapter();
  // The damage of one weapon hit, to the enemy on screen.
  void HitEnemy(int32_t damage);

  // The level on screen: its copy of a chapter template and that copy's Chapter (none before the
  // first SetLevel and after DestroyChapter).
  engine::Object* ChapterObject() const { return _chapterObject.Get(); }
  Chapter* CurrentChapter() const { return _chapter.Get(); }

  static void Reflect(engine::TypeBuilder<ChapterManager>& t);

 private:
  Chapter& chapterTemplate(size_t index) const;
  int32_t levelSum() const;

  engine::Ref<engine::Object> _chapterObject;
  engine::Ref<Chapter> _chapter;
  int32_t _totalChapter = 0;
};
