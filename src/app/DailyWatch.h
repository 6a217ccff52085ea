// app::DailyWatch: a run of the daily board played again on the play screen, to be watched. The
// play screen is loaded anew and the run's replay drives it (the live input is ignored) up to its
// end, which stays on screen for kLinger seconds; the run then leaves for the menu. The profile
// is put back as it was afterwards and saves are held meanwhile: the replay sets its own level
// and gold, and the header and a ribbon name the run's player.
//
//   DailyWatch watch(replay, "Ann");
//   world.onTickInput = [&](engine::InputFrame& in) { watch.BeforeTick(in); };
//   world.onTickEnd = [&] { watch.AfterTick(); };
//   world.LoadScreen("Game");
//   ... until watch.Over(); then world.LoadScreen("Menu")
#pragma once
#include <string>

#include "core/World.h"
#include "replay/Replay.h"
#include "replay/ReplayPlayer.h"

namespace app {

class DailyWatch {
 public:
  static constexpr double kLinger = 2.5;  // seconds of the run's end on screen

  DailyWatch(replays::Replay replay, const std::string& name);
  ~DailyWatch();  // the profile as it was, saves going on again
  DailyWatch(const DailyWatch&) = delete;
  DailyWatch& operator=(const DailyWatch&) = delete;

  void BeforeTick(engine::InputFrame& input);
  void AfterTick();
  // The run has ended and its end has been shown.
  bool Over() const;
  // "watch: game won, cleared 10, ticks 18801, state ..." (what the run came to).
  std::string Line() const { return "watch" + _player.Line().substr(6); }

 private:
  // The play screen's "Watching <name>" ribbon, once its play has begun.
  void showCaption();

  replays::ReplayPlayer _player;
  std::string _profile;  // the player's record before the watch
  std::string _name;     // the run's player
  bool _captioned = false;
  double _endedAt = -1;  // real time the run ended
};

}  // namespace app
