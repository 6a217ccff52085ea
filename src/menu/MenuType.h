// The panels of the main menu, one shown at a time.
#pragma once
#include <cstdint>

enum class MenuType : int32_t {
  Info = 0,
  Settings = 1,
  Shop = 2,
  Reward = 3,
  Map = 4,
  Registration = 5,
  Weapon = 6,
  Daily = 7,
};
