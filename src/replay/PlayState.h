// The state of a play on the Game screen that a replay must reproduce, as one hash: the game
// state, the profile values play changes, the random source, and every object of the play screen's
// controller (the weapon among them) and of the level on screen (enemy, shield, fragments, coins).
#pragma once
#include <cstdint>
#include <string>

#include "game/GameState.h"

namespace replays {

// How a play ended in `state`: "game over", "level won" or "game won"; empty while it goes on.
std::string OutcomeName(GameState state);

// The hash after `ticks` ticks of play (16 hexadecimal digits); empty when no play is on screen.
std::string PlayStateHash(uint64_t ticks);

}  // namespace replays
