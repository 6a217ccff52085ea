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
  // The run came to the replay's outcome, ticks, cleared levels and state hash.
  bool Matched() const;
  // "replay: level won, ticks 2710, state 9f0c3a..." (what the replayed run came to; a daily
  // attempt's line also names its cleared levels: "replay: game over, cleared 3, ticks ...").
  std::string Line() const;
  // What the run came to, once finished.
  const std::string& Outcome() const { return _outcome; }
  uint64_t Ticks() const { return _ticks; }
  int32_t Cleared() const { return _cleared; }
  const std::string& State() const { return _state; }
  // Why the replay was not played (a daily attempt that is not its day's challenge); empty when
  // it was.
  const std::string& Refusal() const { return _refusal; }

  const Replay& Played() const { return _replay; }
  // The play screen's controller once its play has begun, the tick count there, and the ticks
  // played since (the current one counted).
  GameManager* Game() const { return _game.Get(); }
  uint64_t FirstTick() const { return _firstTick; }
  uint64_t TicksPlayed() const;

 private:
  void begin(GameManager& game);
  bool beginDaily();

  Replay _replay;
  engine::Ref<GameManager> _game;
  uint64_t _firstTick = 0;
  size_t _next = 0;  // the next input of the replay
  engine::InputFrame _held;
  bool _began = false;
  bool _finished = false;
  uint64_t _ticks = 0;
  int32_t _cleared = 0;
  std::string _outcome, _state, _refusal;
};

}  // namespace replays
