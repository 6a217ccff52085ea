// The run modes: counting frames, the closing screenshot and the script, around each frame.
#include "app/RunModes.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <limits>

#include "backend/Backend.h"

namespace app {

void RunModes::AddOptions(CLI::App& cli, RunModeOptions& o) {
  cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::Range(0, std::numeric_limits<int>::max()));
  cli.add_option("--screenshot", o.screenshot, "At the end of the run, write the last frame drawn as a PNG");
  cli.add_option("--script", o.script, "Play a script of commands (wait, frames, tap, press, type, expect, ...)")
      ->check([](const std::string& path) -> std::string {
        try {
          Script::Load(path);
          return "";
        } catch (const ScriptError& e) {
          return e.what();
        }
      });
}

RunModes::RunModes(const RunModeOptions& options, engine::Backend& backend, float frameSeconds)
    : options_(options), backend_(backend) {
  if (options.script) player_.emplace(Script::Load(*options.script), backend, frameSeconds);
  backend.KeepFrames(Draws());  // a window keeps its frames only to write them
}

RunModes::~RunModes() = default;

bool RunModes::Draws() const { return options_.screenshot.has_value() || (player_ && player_->TakesPictures()); }

bool RunModes::BeforeFrame(engine::World& world) {
  if (options_.frames && frames_ >= *options_.frames) return false;
  if (player_ && !player_->BeforeFrame(world)) return false;
  if (backend_.Headless()) backend_.DrawFrames(PictureOfThisFrame());
  return true;
}

bool RunModes::PictureOfThisFrame() const {
  const auto next = player_ ? player_->AfterThisFrame() : ScriptPlayer::Next::Frame;
  if (next == ScriptPlayer::Next::Picture) return true;
  const bool last = (options_.frames && frames_ + 1 >= *options_.frames) || next == ScriptPlayer::Next::End;
  return options_.screenshot && last;
}

bool RunModes::AfterFrame() {
  ++frames_;
  if (player_) player_->AfterFrame();
  return options_.frames && frames_ >= *options_.frames;
}

int RunModes::Finish(engine::World& world) {
  int status = 0;
  if (player_ && player_->Failed()) {
    std::cerr << "gapstrike: " << player_->Message() << std::endl;
    status = 1;
  }
  if (options_.screenshot) {
    try {
      if (!backend_.HasFrame()) backend_.Draw(world);  // the run ended on a frame that was not drawn
      backend_.SaveScreenshot(*options_.screenshot);
    } catch (const std::exception& e) {
      std::cerr << "gapstrike: " << e.what() << std::endl;
      status = 1;
    }
  }
  return status;
}

}  // namespace app
