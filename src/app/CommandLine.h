// The executable's command line: what a run of gapstrike is asked to do.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/ConnectionType.h"

namespace CLI {
class App;
}

namespace app {

struct GameOptions {
  bool headless = false;               // no window, no audio device, frames as fast as possible
  int fps = 60;                        // frame duration 1/fps
  bool vsync = true;                   // the window waits for the display's refresh
  std::optional<std::string> dataDir;  // where prefs.db lives
  ConnectionType connection = ConnectionType::Offline;
  std::optional<std::string> server;  // the player service's address
  std::optional<std::string> screen;  // start there once the boot screen's managers exist
  std::optional<int64_t> seed;        // the simulated millisecond clock starts here
  bool autoplay = false;              // a player that throws when a throw will hit
  std::optional<int> levels;          // stop once the player's level has risen by this much
  std::optional<std::string> replay;  // play this replay again and check its outcome
  bool daily = false;                 // start an attempt at the day's challenge
  std::optional<std::string> date;    // the day of --daily ("YYYY-MM-DD"; default today in UTC)

  float FrameSeconds() const { return 1.0f / static_cast<float>(fps); }
};

// Declares the options on a CLI11 app, filling `options` when it parses. Values are checked as
// they are read: a bad one makes parse() throw a CLI::ParseError of one line.
void AddGameOptions(CLI::App& cli, GameOptions& options);

// Parses argv. Returns the exit status to end with now (0 after --help, 2 after a bad option or
// value, with one line on stderr), or no value to run. `more` may declare further options.
std::optional<int> ParseGameOptions(int argc, char** argv, GameOptions& options,
                                    const std::function<void(CLI::App&)>& more = {});

}  // namespace app
