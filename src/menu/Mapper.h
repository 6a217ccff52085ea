// Builds the map strip once, on its first frame: sizes the cells of the grid layout on its object
// so that each map picture fills the width of the parent rectangle with the first picture's
// proportions, then adds one copy of every map template to the grid, in order.
#pragma once
#include <vector>

#include "core/Component.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Reflection.h"

class Mapper : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Object>> Maps;  // map templates, in the order shown

  void Start() override;

  static void Reflect(engine::TypeBuilder<Mapper>& t) { t.Field("Maps", &Mapper::Maps); }
};
