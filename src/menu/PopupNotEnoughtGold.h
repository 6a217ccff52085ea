// Marks the popup template shown when the player's gold does not cover a weapon's price.
#pragma once
#include "core/Component.h"
#include "core/Reflection.h"

class PopupNotEnoughtGold : public engine::Component {
 public:
  static void Reflect(engine::TypeBuilder<PopupNotEnoughtGold>&) {}
};
