// The run modes: counting frames, the closing screenshot and the script, around each frame.
#include "app/RunModes.h"

#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <limits>

#include "backend/Backend.h"

namespace app {

void RunModes::AddOptions(CLI::App& cli, RunModeOptions& o) {
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::Range(0, std::numeric_limits<int>::max()));
  cli.add_option("--screenshot", o.screenshot, "At the end of the run, write the last frame drawn as a PNG");
  cli.add_option("--script", o.script, "Play a script of commands (wait, frames, tap, press, type, expect, ...)")
      ->check([](const std::string& path) -> std::string {
        // CLI11 takes an empty string as valid and other text as the error. The script parsed here
        // is dropped; the constructor loads it again.
        try {
          Script::Load(path);
          return "";
        } catch (const ScriptError& e) {
          return e.what();
        }
      });
}

RunModes::RunModes(const RunModeOptions& options, engine::Backend& backend, float frameSeconds)
    : _options(options), _backend(backend) {
  if (options.script) _player.emplace(Script::Load(*options.script), backend, frameSeconds);
  // Draws asks _player, so the script must be loaded before this call.
  backend.KeepFrames(Draws());  // a window keeps its frames only to write them
}

RunModes::~RunModes() = default;

bool RunModes::Draws() const { return _options.screenshot.has_value() || (_player && _player->TakesPictures()); }

// With --frames 0 the run ends here before its first frame. The script moves on before
// PictureOfThisFrame, which looks at the commands left after that step.
bool RunModes::BeforeFrame(engine::World& world) {
  if (_options.frames && _frames >= *_options.frames) return false;
  if (_player && !_player->BeforeFrame(world)) return false;
  if (_backend.Headless()) _backend.DrawFrames(PictureOfThisFrame());
  return true;
}

bool RunModes::PictureOfThisFrame() const {
  const auto next = _player ? _player->AfterThisFrame() : ScriptPlayer::Next::Frame;
  if (next == ScriptPlayer::Next::Picture) return true;
  // _frames counts finished frames, so with --frames 3 the last one begins at _frames 2.
  const bool last = (_options.frames && _frames + 1 >= *_options.frames) || next == ScriptPlayer::Next::End;
  return _options.screenshot && last;
}

bool RunModes::AfterFrame() {
  ++_frames;
  if (_player) _player->AfterFrame();
  // Only the frame limit ends the run here; a script's end shows in the next BeforeFrame.
  return _options.frames && _frames >= *_options.frames;
}

// A failed script does not stop the picture from being written, and a picture that is saved leaves
// the script's status 1 as it is.
int RunModes::Finish(engine::World& world) {
  int status = 0;
  if (_player && _player->Failed()) {
    std::cerr << "gapstrike: " << _player->Message() << std::endl;
    status = 1;
  }
  if (_options.screenshot) {
    try {
      if (!_backend.HasFrame()) _backend.Draw(world);  // the run ended on a frame that was not drawn
      _backend.SaveScreenshot(*_options.screenshot);
    } catch (const std::exception& e) {
      std::cerr << "gapstrike: " << e.what() << std::endl;
      status = 1;
    }
  }
  return status;
}

}  // namespace app
