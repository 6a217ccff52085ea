// ScreenOpener: on its first frame, loads the screen named by Screen. The boot screen uses it to
// open the next screen once its long-lived managers exist.
#pragma once
#include <string>

#include "core/Component.h"
#include "core/Reflection.h"

class ScreenOpener : public engine::Component {
 public:
  std::string Screen = "Game";

  void Start() override;

  static void Reflect(engine::TypeBuilder<ScreenOpener>& t);
};
