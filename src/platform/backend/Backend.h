// engine::Backend: where frames go and where input comes from.
//   Headless: no window and no audio device; frames are drawn by SDL's software renderer into an
//   offscreen surface (540 x 960 by default), so screenshots and tests need no display.
//   Windowed: a resizable portrait SDL window (540 x 960 at first), letterboxed, drawn at the
//   drawable size (sharp on dense displays) by the GPU (SDL's software renderer when the machine
//   has no graphics device), paced by vsync; the mouse and the first touch are the primary
//   pointer, mapped to canvas reference units; typed text, backspace, the Back key (Escape, the
//   phone's back button), Enter and Space, and the window losing the focus or being hidden go to
//   the world's input (the game decides what Back does); closing the window quits; sound goes to
//   the SDL_mixer device of the audio module (silent when there is no sound card).
// Both draw the same way (render/Renderer.h). Headless frames stay in the surface until the next
// one; a window draws straight into what it shows, unless KeepFrames asks for each frame to be
// kept in a texture of its own for SaveScreenshot and ReadFrame.
//
//   engine::Backend backend({.headless = true});
//   backend.Attach(world);                    // the world draws through the backend
//   while (backend.PollInput(world)) { world.Tick(dt); backend.Present(); }
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Types.h"

namespace engine {

class World;
class Renderer;

class BackendError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct BackendOptions {
  bool headless = false;
  int width = 540, height = 960;  // the offscreen surface, or the window's first size
  bool vsync = true;
  std::string title = "Gapstrike";
};

class Backend {
 public:
  // The one line a windowed start prints when there is no display to open a window on.
  static constexpr const char* kNoDisplay =
      "no display: run with --headless, or under a virtual display such as xvfb-run";

  // Opens the backend; fails with a BackendError of one line (kNoDisplay when windowed without a
  // display).
  explicit Backend(const BackendOptions& options);
  ~Backend();
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  bool Headless() const;
  // Installs the frame drawing as the world's draw step, and the services stand-in overlay (an
  // object that outlives screen loads).
  void Attach(World& world);
  // Whether the world's draw step draws (on by default). A headless run that writes a picture
  // now and then turns it off for the frames nobody will see; a skipped frame leaves no frame.
  void DrawFrames(bool draw);
  // Windowed: whether each frame is drawn into a texture kept for SaveScreenshot and ReadFrame
  // (off by default: the frame goes straight to the window, and can be read only until
  // Present). Headless frames are always kept.
  void KeepFrames(bool keep);
  // Reads window events into the world's input for its next frame; false once the player has
  // closed the window or the game has asked to quit (World::Quit); headless: an empty input,
  // false only after World::Quit.
  bool PollInput(World& world);
  // Draws one frame of the world now (Attach makes the world do this in its draw step).
  void Draw(World& world);
  // Shows the frame drawn (windowed); waits for the display's next refresh, or paces to `fps`
  // when the display does not wait.
  void Present(int fps = 60);
  // Writes the last frame drawn as a PNG; fails with a BackendError naming the file.
  void SaveScreenshot(const std::string& path);
  // The last frame drawn, one 0xAARRGGBB value per pixel, rows from the top (empty before the
  // first frame).
  std::vector<uint32_t> ReadFrame();
  // Output size in pixels of the frames drawn.
  int OutputWidth() const;
  int OutputHeight() const;
  // Whether the last frame the world stepped was drawn (false before the first one, and after a
  // draw step skipped by DrawFrames(false)).
  bool HasFrame() const;
  Renderer& GetRenderer();

  // Whether a windowed start can find a display (on Linux: DISPLAY, WAYLAND_DISPLAY or an
  // explicit SDL_VIDEODRIVER is set).
  static bool DisplayAvailable();
  // Whether the machine has a graphics device for OpenGL to run on (on Linux: a DRM or NVIDIA
  // device node).
  static bool GraphicsDeviceAvailable();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
