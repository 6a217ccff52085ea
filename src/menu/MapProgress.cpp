// The player's place on the map (see MapProgress.h).
#include "menu/MapProgress.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/World.h"
#include "data/Player.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "menu/Map.h"
#include "ui/Image.h"

namespace {
const engine::Vec2 kClearedSize{58, 58}, kCurrentSize{100, 134};
}  // namespace

int32_t MapProgress::MarkOf(int32_t levelOfChapter, int32_t levelCount, int32_t marks) {
  if (marks <= 1 || levelCount <= 0) return 0;
  const float share = std::clamp(static_cast<float>(levelOfChapter) / static_cast<float>(levelCount), 0.0f, 1.0f);
  return static_cast<int32_t>(std::lround(share * static_cast<float>(marks - 1)));
}

void MapProgress::Start() {
  const ChapterManager* chapters = ChapterManager::Instance.Get();
  if (!chapters) return;
  const int32_t level = DataContainer::Player::Level();
  // The game won (or a level past the last): every chapter is cleared.
  const bool won = level >= chapters->TotalLevel();
  const int32_t chapter = won ? std::numeric_limits<int32_t>::max() : chapters->GetChapterIndex(level);
  const Chapter* played = won ? nullptr : chapters->GetChapter(level);
  int32_t index = 0;
  for (auto& child : GetObject().Children()) {
    const Map* map = child->GetComponent<Map>();
    if (!map) continue;
    const int32_t marks = static_cast<int32_t>(map->Nodes.size());
    // Every mark of an earlier chapter is cleared; of the chapter played, those before its place.
    const int32_t here = index < chapter   ? marks
                         : index > chapter ? -1
                                           : MarkOf(chapters->getLevelOfChapter(level), played ? played->LevelCount : 0, marks);
    for (int32_t m = 0; m < std::min(here, marks); ++m) mark(*child, map->Nodes[static_cast<size_t>(m)], Cleared, kClearedSize, {0.5f, 0.5f});
    if (here >= 0 && here < marks) mark(*child, map->Nodes[static_cast<size_t>(here)], Current, kCurrentSize, {0.5f, 0.15f});
    ++index;
  }
}

void MapProgress::mark(engine::Object& map, engine::Vec2 at, const engine::Sprite* sprite, engine::Vec2 size, engine::Vec2 pivot) {
  if (!sprite) return;
  engine::Object* o = GetWorld()->CreateObject(sprite == Current ? "Map You Are Here" : "Map Cleared", &map);
  engine::RectTransform& r = o->EnsureRect();
  r.anchorMin = r.anchorMax = at;
  r.pivot = pivot;
  r.sizeDelta = size;
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = sprite;
  image->raycastTarget = false;
  image->preserveAspect = true;
}
