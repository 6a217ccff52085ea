// Background: marks a level's background object; it has no behaviour.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"

class Background : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<Background>&) {}
};
