// LevelContinue: the level-up panel's continue action. Writing Play releases the game controller,
// which then announces a boss if due, updates the header and builds the next level.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"

class LevelContinue : public engine::Component {
 public:
  void Continue();

  static void Reflect(engine::TypeBuilder<LevelContinue>& t);
};
