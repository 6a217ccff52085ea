// SortingGroup: draws everything under its object (sprites, armature parts, particles) together at
// the group's sortingOrder, in their own orders within the group. An Armature, which has no order
// of its own, takes the order of the nearest group above it (0 without one).
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"

namespace engine {

class SortingGroup : public Component {
 public:
  int sortingOrder = 0;
  static void Reflect(TypeBuilder<SortingGroup>& t) { t.Field("sortingOrder", &SortingGroup::sortingOrder); }
};

}  // namespace engine
