// One map picture of the map strip, with its decorations (trees, rocks, ambiance items) and the
// places of its level marks (fractions of the picture from its bottom left, in playing order); it
// holds screen-description data only.
#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Reflection.h"
#include "menu/MapItem.h"

class Map : public engine::Component {
 public:
  std::vector<engine::Ref<MapItem>> _trees;
  std::vector<engine::Ref<MapItem>> _rocks;
  std::vector<engine::Ref<MapItem>> _ambianceItems;
  std::vector<engine::Vec2> Nodes;

  static void Reflect(engine::TypeBuilder<Map>& t) {
    t.Field("_trees", &Map::_trees)
        .Field("_rocks", &Map::_rocks)
        .Field("_ambianceItems", &Map::_ambianceItems)
        .Field("Nodes", &Map::Nodes);
  }
};
