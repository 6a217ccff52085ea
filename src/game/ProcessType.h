// What the thrown weapon touched, as reported to GameManager::Process.
#pragma once
#include <cstdint>

enum class ProcessType : int32_t {
  EnemyCollision = 0,
  CoinCollision = 1,
  ShieldCollision = 2,
};
