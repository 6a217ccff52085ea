// The run modes of gapstrike that end a run on their own or record it:
//   --frames N         stop after N frames
//   --screenshot FILE  at the end of the run, write the last frame drawn as a PNG (also headless)
//   --script FILE      play a script (see Script.h), then stop
#pragma once
#include <optional>
#include <string>

#include "app/Script.h"
#include "core/World.h"

namespace CLI {
class App;
}
namespace engine {
class Backend;
}

namespace app {

struct RunModeOptions {
  std::optional<int> frames;
  std::optional<std::string> screenshot;
  std::optional<std::string> script;
};

// The three run modes together, for the executable's main loop:
//   RunModes modes(options, backend, dt);
//   if (modes.Draws()) backend.Attach(world);
//   while (...) { poll input; if (!modes.BeforeFrame(world)) break; tick; present;
//                 if (modes.AfterFrame()) break; }
//   status = modes.Finish(world);
class RunModes {
 public:
  // Declares --frames, --screenshot and --script (a script that cannot be read or parsed is a
  // bad value: one line naming its file and line).
  static void AddOptions(CLI::App& cli, RunModeOptions& options);

  RunModes(const RunModeOptions& options, engine::Backend& backend, float frameSeconds);
  ~RunModes();

  // Whether frames must be drawn even headless (something will be written as a picture).
  bool Draws() const;
  // False when the run ends before this frame. Headless, it also tells the backend whether to
  // draw the frame: only a frame that will be written as a picture is drawn.
  bool BeforeFrame(engine::World& world);
  // True when the run ends after this frame.
  bool AfterFrame();
  // At the end of the run: writes the --screenshot (drawing the world as it is when the run
  // ended on a frame it could not foresee), prints why a script failed (to stderr).
  // Returns 1 when the script failed or the picture could not be written, else 0.
  int Finish(engine::World& world);

 private:
  // Whether the frame about to run will be written as a picture (when the run ends after it,
  // or a script's screenshot follows it).
  bool PictureOfThisFrame() const;

  RunModeOptions _options;
  engine::Backend& _backend;
  std::optional<ScriptPlayer> _player;
  int _frames = 0;
};

}  // namespace app
