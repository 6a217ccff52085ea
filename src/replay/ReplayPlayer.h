// replays::ReplayPlayer: plays a replay again. The run goes from the boot screen straight to the Game
// screen; when its play begins the player sets the profile values and the play clock from the
// replay, then gives every tick the replay's input (the live input is ignored) until the replay's
// outcome tick, where it compares the state hash with the replay's.
//
//   ReplayPlayer player(Replay::Load(file));
//   world.onTickInput = [&](engine::InputFrame& in) { player.BeforeTick(in); };
//   world.onTickEnd = [&] { player.AfterTick(); };
//   ... until player.Finished(); then player.Line(), player.Matched()
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Ref.h"
#include "core/World.h"
#include "replay/Replay.h"

class GameManager;

namespace replays {

class ReplayPlayer {
 public:
  explicit ReplayPlayer(Replay replay);
  void BeforeTick(engine::InputFrame& input);
  void AfterTick();

  bool Finished() const { return _finished; }
  // The outcome's state hash is the replay's, and so is the outcome.
  bool Matched() const { return _finished && _outcome == _replay.outcome && _state == _replay.state; }
  // "replay: level won, ticks 2710, state 9f0c3a..." (what the replayed run came to).
  std::string Line() const;

  const Replay& Played() const { return _replay; }
  // The play screen's controller once its play has begun, the tick count there, and the ticks
  // played since (the current one counted).
  GameManager* Game() const { return _game.Get(); }
  uint64_t FirstTick() const { return _firstTick; }
  uint64_t TicksPlayed() const;

 private:
  void begin(GameManager& game);

  Replay _replay;
  engine::Ref<GameManager> _game;
  uint64_t _firstTick = 0;
  size_t _next = 0;  // the next input of the replay
  engine::InputFrame _held;
  bool _began = false;
  bool _finished = false;
  std::string _outcome, _state;
};

}  // namespace replays
