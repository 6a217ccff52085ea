// Scripted runs of gapstrike (--script FILE): a script of one command a line, read and then
// played inside the executable's frame loop. A NAME or TEXT holding blanks is written in double
// quotes; blank lines and lines starting with '#' are skipped.
//   wait SECONDS          run frames for that much game time
//   frames N              run N frames
//   tap                   the pointer goes down at the centre of the screen for one frame
//   tap X Y               ... at fractions of the width (from the left) and height (from the top)
//   swipe X1 Y1 X2 Y2 [SECONDS]  the pointer goes down at X1 Y1, moves to X2 Y2 over SECONDS
//                         (0.25 by default) and is let go in the frame after (a page of a paging
//                         view, a scroll of the map)
//   key back|enter|space  the key goes down for one frame (back: Escape, the phone's back button)
//   press NAME            press the pressable button on the active object named NAME
//   type NAME TEXT        set the text of the input field on the active object named NAME
//   expect NAME TEXT      the label on the active object named NAME shows TEXT; otherwise the run
//                         fails (exit status 1) saying what it saw
//   await NAME TEXT       run frames until the label on the active object named NAME shows TEXT
//                         (an answer from the service), or begins with TEXT less its last
//                         character when that is '*'; after 5 minutes of real time the run fails
//                         saying what it saw
//   ad complete|skip      how the next advert ends
//   purchase complete|fail  how the next purchase ends
//   screenshot FILE       write the last frame drawn as a PNG
//   quit                  end the run
// A malformed line is refused before anything runs; a command that cannot be done ends the run.
// Every message names the script's file and line.
#pragma once
#include <stddef.h>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/World.h"

namespace engine {
class Backend;
}

namespace app {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptCommand {
  enum class Kind { Wait, Frames, Tap, Swipe, Key, Press, Type, Expect, Await, Advert, Purchase, Screenshot, Quit };
  Kind kind = Kind::Quit;
  int line = 0;
  double seconds = 0;                   // wait; swipe: how long the pointer moves
  int frames = 0;                       // frames
  engine::Vec2 at{0.5f, 0.5f};          // tap, swipe: fractions from the left and from the top
  engine::Vec2 to{0.5f, 0.5f};          // swipe: where the pointer is let go
  engine::Key key = engine::Key::Back;  // key
  std::string name;                     // press, type, expect, await; screenshot: the file
  std::string text;                     // type, expect, await
  bool complete = false;                // ad, purchase: complete, or skip / fail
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
  // What comes once the frame about to run is over (asked after BeforeFrame): another frame of
  // the script, a screenshot of this frame, or the end of the script.
  enum class Next { Frame, Picture, End };
  Next AfterThisFrame() const;
  bool Failed() const { return _failed; }
  const std::string& Message() const { return _message; }  // why it failed

 private:
  bool Fail(const ScriptCommand& c, const std::string& what);
  void Settle();
  engine::InputFrame swipeInput() const;  // the pointer in the current frame of _swipe

  Script _script;
  engine::Backend& _backend;
  float _frameSeconds;
  size_t _next = 0;                       // the next command
  int _framesLeft = 0;                    // frames the current command still takes
  const ScriptCommand* _swipe = nullptr;  // the swipe under way
  int _swipeFrames = 0;                   // its frames: the moves, then the release
  bool _failed = false;
  std::string _message;
  std::optional<bool> _advert, _purchase;                            // how the next one ends: complete (true) or not
  std::optional<std::chrono::steady_clock::time_point> _awaitSince;  // the await under way began
};

}  // namespace app
