// ThrowPredictor: whether a throw released in the next tick will pass a gap of the shield and
// hit the enemy, without touching a fragment before the weapon is back at its start. It plays
// the next ticks forward as the game will: the weapon covers dt * Speed of its remaining way per
// tick, and the shield follows its current rotation segment (start, end, curve, elapsed time).
// A fragment counts as open only while it is one of the shield's gaps, its collider is off and
// the next gap change has not come; every other fragment blocks. Each tick's move of the weapon
// (over as many ticks as one physics step may span) is tested against the blocking fragments'
// colliders at the angles the shield turns through, with a small safety margin.
#pragma once
#include <string>

namespace engine {
class World;
}
class GameManager;

namespace app {

class ThrowPredictor {
 public:
  struct Verdict {
    bool hit = false;     // the throw passes and hits
    std::string why;      // otherwise: what stops it (for diagnostics)
    int framesToHit = 0;  // frames from the throw to the enemy contact
  };

  // dt: the duration of one tick of the world.
  static Verdict Judge(const GameManager& game, float dt);
};

}  // namespace app
