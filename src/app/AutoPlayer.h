// AutoPlayer: a player for headless runs and demonstrations. Before each frame it looks at the
// play screen: it taps when ThrowPredictor says a throw released now passes a gap and hits, it
// continues through the level-up panel by pressing its continue button, and after a game over
// (which it should never cause) it restarts the level. Started before the play screen (on the
// boot screen), it presses Play on the menu; a menu that holds the player on its registration, or
// no play screen for a long while, ends the run with a line saying why. It keeps the figures of
// the run for the summary line printed at exit.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/Ref.h"
#include "core/Signal.h"
#include "game/GameState.h"

namespace engine {
class World;
}
class EnemyController;

namespace app {

class AutoPlayer {
 public:
  // levels: stop once the player's level has risen by this much (or the game is won).
  explicit AutoPlayer(std::optional<int> levels);
  ~AutoPlayer();
  AutoPlayer(const AutoPlayer&) = delete;
  AutoPlayer& operator=(const AutoPlayer&) = delete;

  // Decides this frame's input (a tap or nothing) and presses panel buttons; call before Tick.
  void BeforeFrame(engine::World& world);
  // Counts what the frame did; call after Tick.
  void AfterFrame(engine::World& world);

  // The run is over: the game is won, the level has risen by `levels`, or play is stuck.
  bool Finished() const { return won_ || stuck_ || levelsReached(); }
  bool Stuck() const { return stuck_; }

  // "autoplay: level A -> B, throws T, hits H, coins C, game overs G, won yes|no"
  std::string Summary() const;

  int Throws() const { return throws_; }
  int Hits() const { return hits_; }
  int Coins() const { return coins_; }
  int GameOvers() const { return gameOvers_; }

 private:
  bool levelsReached() const;
  void reachPlay(engine::World& world);
  void stop(const std::string& why);

  std::optional<int> levels_;
  bool started_ = false;
  int32_t firstLevel_ = 0, lastLevel_ = 0;
  int32_t firstGold_ = 0;
  int throws_ = 0, hits_ = 0, coins_ = 0, gameOvers_ = 0;
  bool won_ = false, stuck_ = false;
  engine::Ref<EnemyController> enemy_;
  int32_t enemyHealth_ = 0;
  double lastProgress_ = 0;              // game time of the last hit or level gained
  std::optional<double> menuPressedAt_;  // real time Play was last pressed on the menu
  engine::Signal<GameState>::Token subscription_ = 0;
};

}  // namespace app
