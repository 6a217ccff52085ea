// GameArea: marks the object of the play screen under which play happens; it has no behaviour.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"

class GameArea : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<GameArea>&) {}
};
