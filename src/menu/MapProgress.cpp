// The player's place on the map (see MapProgress.h).
#include "menu/MapProgress.h"

#include <stddef.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/Ref.h"
#include "core/World.h"
#include "data/Player.h"
#include "game/Chapter.h"
#include "game/ChapterManager.h"
#include "menu/Map.h"
#include "ui/GridLayoutGroup.h"
#include "ui/Image.h"
#include "ui/RectLayout.h"
#include "ui/ScrollRect.h"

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
    const int32_t here = index < chapter ? marks
                         : index > chapter
                             ? -1
                             : MarkOf(chapters->getLevelOfChapter(level), played ? played->LevelCount : 0, marks);
    for (int32_t m = 0; m < std::min(here, marks); ++m)
      mark(*child, map->Nodes[static_cast<size_t>(m)], Cleared, kClearedSize, {0.5f, 0.5f});
    if (here >= 0 && here < marks) {
      mark(*child, map->Nodes[static_cast<size_t>(here)], Current, kCurrentSize, {0.5f, 0.15f});
      _placeMap = child.get();
      _placeAt = map->Nodes[static_cast<size_t>(here)];
    } else if (won && marks > 0) {  // the last mark of the last map, as the loop ends
      _placeMap = child.get();
      _placeAt = map->Nodes.back();
    }
    ++index;
  }
  showPlace();
}

void MapProgress::OnEnable() {
  if (Started()) showPlace();
}

void MapProgress::showPlace() {
  engine::Object* placeMap = _placeMap.Get();
  engine::Object* view = GetObject().Parent();
  auto* scroll = view ? view->GetComponent<engine::ScrollRect>() : nullptr;
  if (!placeMap || !scroll) return;
  if (auto* grid = GetComponent<engine::GridLayoutGroup>()) grid->ApplyLayout();  // the strip's height and cells
  const engine::UiRect strip = engine::ui::CanvasRect(GetObject()), shown = engine::ui::CanvasRect(*view);
  const engine::UiRect picture = engine::ui::CanvasRect(*placeMap);
  const float place = picture.yMin() + _placeAt.y * picture.height;
  // The strip's lower edge once the place stands in the middle of the view, as a share of how
  // far the strip can scroll (the view clamps it at the ends).
  const float stripBottom = strip.yMin() + (shown.Center().y - place);
  const float range = strip.height - shown.height;
  if (range > 0) scroll->verticalNormalizedPosition((shown.yMin() - stripBottom) / range);
}

void MapProgress::mark(engine::Object& map, engine::Vec2 at, const engine::Sprite* sprite, engine::Vec2 size,
                       engine::Vec2 pivot) {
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
