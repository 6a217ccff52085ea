// Constants of play: the world point toward which a thrown weapon flies.
#pragma once
#include "core/Types.h"

namespace Constants {

class Game {
 public:
  Game() = delete;
  static constexpr engine::Vec3 WeaponEndPoint{0, 7, 0};
};

}  // namespace Constants
