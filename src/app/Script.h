// The run modes of gapstrike that end a run on their own or record it:
//   --frames N         stop after N frames
//   --screenshot FILE  at the end of the run, write the last frame drawn as a PNG (also headless)
//   --script FILE      play a script of one command a line (below), then stop
// A script's NAME or TEXT holding blanks is written in double quotes; blank lines and lines
// starting with '#' are skipped.
//   wait SECONDS          run frames for that much game time
//   frames N              run N frames
//   tap                   the pointer goes down at the centre of the screen for one frame
//   tap X Y               ... at fractions of the width (from the left) and height (from the top)
//   press NAME            press the pressable button on the active object named NAME
//   type NAME TEXT        set the text of the input field on the active object named NAME
//   expect NAME TEXT      the label on the active object named NAME shows TEXT; otherwise the run
//                         fails (exit status 1) saying what it saw
//   ad complete|skip      how the next advert ends
//   purchase complete|fail  how the next purchase ends
//   screenshot FILE       write the last frame drawn as a PNG
//   quit                  end the run
// A malformed line is refused before anything runs; a command that cannot be done ends the run.
// Every message names the script's file and line.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/World.h"

namespace CLI {
class App;
}
namespace engine {
class Backend;
}

namespace app {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptCommand {
  enum class Kind { Wait, Frames, Tap, Press, Type, Expect, Advert, Purchase, Screenshot, Quit };
  Kind kind = Kind::Quit;
  int line = 0;
  double seconds = 0;               // wait
  int frames = 0;                   // frames
  engine::Vec2 at{0.5f, 0.5f};      // tap: fractions from the left and from the top
  std::string name;                 // press, type, expect; screenshot: the file
  std::string text;                 // type, expect
  bool complete = false;            // ad, purchase: complete, or skip / fail
};

struct Script {
  std::string file;
  std::vector<ScriptCommand> commands;

  // Reads a script; a ScriptError names the file and line of the first bad line.
  static Script Parse(const std::string& text, const std::string& file);
  static Script Load(const std::string& path);
};

// Plays a script inside the executable's frame loop:
//   while (player.BeforeFrame(world)) { world.Tick(dt); player.AfterFrame(); }
class ScriptPlayer {
 public:
  ScriptPlayer(Script script, engine::Backend& backend, float frameSeconds);

  // Before a frame (after the backend's input was read): runs the commands that take no frame,
  // up to one that does; a tap replaces the frame's input. False when the run ends here (the
  // script is done, quit, or a command failed).
  bool BeforeFrame(engine::World& world);
  // After the frame: decides a waiting advert or purchase as the script asked.
  void AfterFrame();

  // Whether the script writes pictures (so its frames must be drawn).
  bool TakesPictures() const;
  bool Failed() const { return failed_; }
  const std::string& Message() const { return message_; }  // why it failed

 private:
  bool Fail(const ScriptCommand& c, const std::string& what);
  void Settle();

  Script script_;
  engine::Backend& backend_;
  float frameSeconds_;
  size_t next_ = 0;       // the next command
  int framesLeft_ = 0;    // frames the current command still takes
  bool failed_ = false;
  std::string message_;
  std::optional<bool> advert_, purchase_;  // how the next one ends: complete (true) or not
};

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
  // False when the run ends before this frame.
  bool BeforeFrame(engine::World& world);
  // True when the run ends after this frame.
  bool AfterFrame();
  // At the end of the run: writes the --screenshot, prints why a script failed (to stderr).
  // Returns 1 when the script failed or the picture could not be written, else 0.
  int Finish(engine::World& world);

 private:
  RunModeOptions options_;
  engine::Backend& backend_;
  std::optional<ScriptPlayer> player_;
  int frames_ = 0;
};

}  // namespace app
