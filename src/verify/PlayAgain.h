// verify::PlayAgain: plays a replay again headless with the game's own rules, as `gapstrike
// --headless --replay` does but with no backend: from a fresh process state, a fresh profile in a
// scratch folder and the offline connection, the boot screen, then the Game screen, every tick
// given the replay's input, until the run's own end (a daily attempt's first game over or its
// last level won) or the replay's ticks.
#pragma once
#include <cstdint>
#include <string>

#include "replay/Replay.h"

namespace verify {

// What the run came to.
struct Rerun {
  std::string outcome;  // "game over", "game won", ...; empty when the run came to no outcome
  int32_t cleared = 0;
  uint64_t ticks = 0;
  std::string state;
  std::string refusal;  // why the replay was not played (its seed or weapon is not its day's)
};

// The types of the engine and the game must be registered (RegisterRulesTypes) and the assets
// folder set. Fails with an exception when a screen cannot load.
Rerun PlayAgain(const replays::Replay& replay);

// Registers every component and asset type the game's screens are made of (once per process).
void RegisterRulesTypes();

}  // namespace verify
