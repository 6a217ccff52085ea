// AutoPlayer: a player for headless runs and demonstrations. Before each frame it looks at the
// play screen: it taps when ThrowPredictor says a throw released now passes a gap and hits, it
// continues through the level-up panel by pressing its continue button, and after a game over
// (which it should never cause) it restarts the level. Started before the play screen (on the
// boot screen), it presses Play on the menu; a menu that holds the player on its registration, or
// no play screen for a long while, ends the run with a line saying why. It keeps the figures of
// the run for the summary line printed at exit. A daily attempt has one life: it ends there.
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

  // The run is over: the game is won, a daily attempt is over, the level has risen by `levels`,
  // or play is stuck.
  bool Finished() const { return _won || _dailyOver || _stuck || levelsReached(); }
  bool Stuck() const { return _stuck; }

  // "autoplay: level A -> B, throws T, hits H, coins C, game overs G, won yes|no"
  std::string Summary() const;

  int Throws() const { return _throws; }
  int Hits() const { return _hits; }
  int Coins() const { return _coins; }
  int GameOvers() const { return _gameOvers; }

 private:
  bool levelsReached() const;
  void reachPlay(engine::World& world);
  void stop(const std::string& why);

  std::optional<int> _levels;
  bool _started = false;
  int32_t _firstLevel = 0, _lastLevel = 0;
  int32_t _firstGold = 0;
  int _throws = 0, _hits = 0, _coins = 0, _gameOvers = 0;
  bool _won = false, _stuck = false;
  bool _dailyOver = false;  // a daily attempt met a fragment
  engine::Ref<EnemyController> _enemy;
  int32_t _enemyHealth = 0;
  double _lastProgress = 0;              // game time of the last hit or level gained
  std::optional<double> _menuPressedAt;  // real time Play was last pressed on the menu
  engine::Signal<GameState>::Token _subscription = 0;
};

}  // namespace app
