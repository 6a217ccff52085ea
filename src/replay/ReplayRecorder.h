// replays::ReplayRecorder: keeps every play of the Game screen as a replay. A play begins in the first
// tick of a new play screen: the recorder takes the tick count as the play's seed and starts the
// tick count and the random source from it, so that a replay can start them alike. It notes each
// tick's input in which something happened, and at each outcome (game over, level won, game won)
// writes the play so far, with the outcome's tick and state hash, to the data folder's replays/,
// keeping the latest kKept.
//
//   ReplayRecorder recorder(engine::DataFolder::Path() / "replays");
//   world.onTickInput = [&](engine::InputFrame& in) { recorder.BeforeTick(in); };
//   world.onTickEnd = [&] { recorder.AfterTick(); };
#pragma once
#include <cstdint>
#include <filesystem>

#include "core/Ref.h"
#include "core/World.h"
#include "game/GameState.h"
#include "replay/Replay.h"

class GameManager;

namespace replays {

class ReplayRecorder {
 public:
  static constexpr int kKept = 20;

  explicit ReplayRecorder(std::filesystem::path folder);
  void BeforeTick(const engine::InputFrame& input);
  void AfterTick();
  // The file the latest outcome was written to (empty before the first).
  const std::filesystem::path& LastFile() const { return _lastFile; }
  // The play as it stood at its latest outcome, and the play screen's controller it was recorded
  // on (none before the first outcome, or once that screen has gone).
  const Replay& LastOutcome() const { return _lastOutcome; }
  const GameManager* Game() const { return _game.Get(); }
  // Goes on recording the same play on `game`, a play screen that replayed it up to its latest
  // outcome from `firstTick` (the play shown again): later inputs count from there.
  void Resume(GameManager& game, uint64_t firstTick);

 private:
  void begin(GameManager& game);
  void write();

  std::filesystem::path _folder, _lastFile;
  engine::Ref<GameManager> _game;
  Replay _replay, _lastOutcome;
  uint64_t _firstTick = 0;
  GameState _lastState = GameState::Play;
  bool _held = false;
  int _written = 0;
};

}  // namespace replays
