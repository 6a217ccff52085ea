// The state of the running game on the play screen. Stored as a 32-bit integer; Idle is declared
// and never entered.
#pragma once
#include <cstdint>

enum class GameState : int32_t {
  Idle = 0,
  Play = 1,
  GameOver = 2,
  EnemyDead = 3,
  GameWon = 4,
};
