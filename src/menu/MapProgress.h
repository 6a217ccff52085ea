// MapProgress: the player's place on the map strip. Each map picture stands for a chapter, its
// level marks for stretches of the chapter's levels; the marks of levels already cleared get a
// green tick and the mark of the level being played a pin. It runs once, on its first frame,
// after the Mapper beside it has placed the pictures. Each time the map is shown it scrolls the
// strip to the player's place (the pin, or the last mark once the game is won), whatever chapter
// that is in.
#pragma once
#include <stdint.h>
#include <memory>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"
#include "core/Types.h"

class MapProgress : public engine::Component {
 public:
  const engine::Sprite* Cleared = nullptr;  // over a cleared mark
  const engine::Sprite* Current = nullptr;  // the pin over the mark being played

  void Start() override;
  void OnEnable() override;

  // For a chapter of `levelCount` levels shown by `marks` marks: the mark of a level of the
  // chapter (0..levelCount).
  static int32_t MarkOf(int32_t levelOfChapter, int32_t levelCount, int32_t marks);

  static void Reflect(engine::TypeBuilder<MapProgress>& t) {
    t.Field("Cleared", &MapProgress::Cleared).Field("Current", &MapProgress::Current);
  }

 private:
  void mark(engine::Object& map, engine::Vec2 at, const engine::Sprite* sprite, engine::Vec2 size, engine::Vec2 pivot);
  void showPlace();

  engine::Ref<engine::Object> _placeMap;  // the map picture holding the player's place
  engine::Vec2 _placeAt{0, 0};            // the place within it, 0..1 from its lower left
};
