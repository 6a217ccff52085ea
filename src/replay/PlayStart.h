// How a play of the Game screen begins, the same for a recorded play and its replay: a play begins
// in the first tick of a new play screen, and the tick count and the random source start from
// its seed there.
#pragma once
#include <cstdint>

class GameManager;

namespace replays {

// The play screen's controller when its play begins in this tick (it is new since `known`).
GameManager* NewPlay(const GameManager* known);
void StartPlayClock(int32_t seed);

}  // namespace replays
