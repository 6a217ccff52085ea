// app::GameLoop: one run of the game as a function called once per frame. The desktop calls
// Frame() in a loop; the browser build hands it to the page's frame callback, because a page must
// return to the browser after every frame.
//
//   app::GameLoop loop(options, runModes);
//   while (loop.Frame()) {}
//   int status = loop.Finish(std::cout);
#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/CommandLine.h"
#include "app/RunModes.h"
#include "backend/Backend.h"
#include "core/FrameClock.h"
#include "core/World.h"

namespace replays {
class ReplayPlayer;
class ReplayRecorder;
}  // namespace replays

namespace app {

class AutoPlayer;
class DailyWatch;
class EndReview;

class GameLoop {
 public:
  // Opens the backend and loads the boot screen (and the screen of --screen on its first frame).
  // Fails with an exception when the backend cannot open or a screen cannot load. The engine's,
  // the game's types must be registered and the settings applied before.
  GameLoop(const GameOptions& options, const RunModeOptions& runModes);
  ~GameLoop();
  GameLoop(const GameLoop&) = delete;
  GameLoop& operator=(const GameLoop&) = delete;

  // Reads the input, steps the world one frame and shows it. False once the run is over (the
  // player quit, or the run has done what it was asked); call Finish then, and Frame no more.
  bool Frame();
  // The end of the run: the autoplay's summary to `out`, the run modes' closing work. Returns the
  // exit status.
  int Finish(std::ostream& out);

 private:
  // Whether the run ends after the frame just stepped.
  bool RunIsOver();
  // The world's tick hooks given to the recorder (every play kept as a replay).
  void recordPlays();
  // "How it ended", when the game-over panel asked for it and the play's replay holds its end.
  void startReviewIfAsked();
  void endReview();
  // A daily attempt that has just ended is sent to the board (DailySubmissions).
  void submitDailyAttempt();
  // A run of the daily board the menu asked to watch: played on the play screen, then the menu.
  void startWatchIfAsked();
  void endWatchIfOver();
  // The --daily run waits for the board's answer to its attempt before it ends.
  bool awaitingDailyAnswer();
  // The --daily run's line: the attempt, and its rank or why it has none; its exit status (online:
  // 0 only when the board counted it).
  int dailyLine(std::ostream& out);

  GameOptions _options;
  float _dt;
  engine::FrameClock _clock;  // real time in a window, _dt a frame in runs that must repeat
  engine::Backend _backend;
  engine::World _world;
  RunModes _modes;
  std::unique_ptr<AutoPlayer> _autoplay;
  std::unique_ptr<replays::ReplayRecorder> _recorder;  // every play kept as a replay...
  std::unique_ptr<replays::ReplayPlayer> _replay;      // ...unless this run plays one again
  std::unique_ptr<EndReview> _review;                  // the end of the latest play shown again
  bool _reviewAsked = false;
  uint64_t _reviewSubscription = 0;
  std::filesystem::path _submitted;                                // the replay file of the last daily attempt sent
  std::unique_ptr<DailyWatch> _watch;                              // a run of the daily board being watched
  std::optional<std::pair<std::string, std::string>> _watchAsked;  // its player's name, its replay
  uint64_t _watchSubscription = 0;
  std::optional<std::chrono::steady_clock::time_point> _answerAwaitedSince;
  // Without the autoplay, --levels still ends the run once reached: from the level play began at.
  std::optional<int32_t> _firstLevel;
  int _status = 0;
};

}  // namespace app
