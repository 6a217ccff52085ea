// app::ReplayPlayer: plays a replay again. The run goes from the boot screen straight to the Game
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

#include "app/Replay.h"
#include "core/Ref.h"
#include "core/World.h"

class GameManager;

namespace app {

class ReplayPlayer {
 public:
  explicit ReplayPlayer(Replay replay);
  void BeforeTick(engine::InputFrame& input);
  void AfterTick();

  bool Finished() const { return finished_; }
  // The outcome's state hash is the replay's, and so is the outcome.
  bool Matched() const { return finished_ && outcome_ == replay_.outcome && state_ == replay_.state; }
  // "replay: level won, ticks 2710, state 9f0c3a..." (what the replayed run came to).
  std::string Line() const;

 private:
  void begin(GameManager& game);

  Replay replay_;
  engine::Ref<GameManager> game_;
  uint64_t firstTick_ = 0;
  size_t next_ = 0;  // the next input of the replay
  engine::InputFrame held_;
  bool began_ = false;
  bool finished_ = false;
  std::string outcome_, state_;
};

}  // namespace app
