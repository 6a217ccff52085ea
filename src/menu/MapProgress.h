// MapProgress: the player's place on the map strip. Each map picture stands for a chapter, its
// level marks for stretches of the chapter's levels; the marks of levels already cleared get a
// green tick and the mark of the level being played a pin. It runs once, on its first frame,
// after the Mapper beside it has placed the pictures.
#pragma once
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Reflection.h"

class MapProgress : public engine::Component {
 public:
  const engine::Sprite* Cleared = nullptr;  // over a cleared mark
  const engine::Sprite* Current = nullptr;  // the pin over the mark being played

  MapProgress() = default;
  MapProgress(const MapProgress& other) : engine::Component(other), Cleared(other.Cleared), Current(other.Current) {}

  void Start() override;

  // For a chapter of `levelCount` levels shown by `marks` marks: the mark of a level of the
  // chapter (0..levelCount).
  static int32_t MarkOf(int32_t levelOfChapter, int32_t levelCount, int32_t marks);

  static void Reflect(engine::TypeBuilder<MapProgress>& t) {
    t.Field("Cleared", &MapProgress::Cleared).Field("Current", &MapProgress::Current);
  }

 private:
  void mark(engine::Object& map, engine::Vec2 at, const engine::Sprite* sprite, engine::Vec2 size, engine::Vec2 pivot);
};
