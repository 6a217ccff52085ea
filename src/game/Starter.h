// Starter: opens the play screen from a button of whatever screen holds it.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"

class Starter : public engine::Component {
 public:
  // Loads the screen "Game" at the end of the frame.
  void StartGame();

  static void Reflect(engine::TypeBuilder<Starter>& t);
};
