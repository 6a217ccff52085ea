// Backend: the SDL window or offscreen surface, events into input, frames, screenshots.
#include "backend/Backend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stddef.h>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <system_error>

#include "audio/AudioDevice.h"
#include "audio/SdlAudioDevice.h"
#include "backend/BrowserPage.h"
#include "backend/ServicesOverlay.h"
#include "core/Log.h"
#include "core/Types.h"
#include "core/World.h"
#include "render/Renderer.h"
#include "ui/EventSystem.h"

namespace engine {
namespace {
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}
}  // namespace

// Holds one of two sets of SDL objects. Headless has surface and a software renderer on it, with
// window and frame null; windowed has window, its renderer and, while frames are kept, frame. The
// Backend constructor makes Impl before opening anything, so when an Open method throws halfway,
// the destructor releases just what was made.
struct Backend::Impl {
  BackendOptions options;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;  // headless frame
  SDL_Renderer* sdl = nullptr;
  SDL_Texture* frame = nullptr;  // windowed frame, kept for screenshots
  int frameW = 0, frameH = 0;
  // Whether presenting really waits for the display, not what the options asked for; Present paces
  // itself when false.
  bool vsync = false;
  bool hasFrame = false;
  bool drawFrames = true;
  bool keepFrames = false;
  bool textInput = false;
  bool videoStarted = false;
  bool soundCard = false;
  std::unique_ptr<Renderer> renderer;
  // The primary pointer.
  bool held = false;
  Vec2 position{0, 0};
  // The touch that acts as the pointer; other fingers are ignored until it lifts.
  std::optional<SDL_FingerID> finger;
  uint64_t lastPresent = 0;

  ~Impl() {
    if (soundCard) AudioDevice::Use(nullptr);  // back to the silent device
    // Dependents go first: the Renderer was built on sdl, the frame texture belongs to sdl, and
    // sdl draws into surface or window.
    renderer.reset();
    if (frame) SDL_DestroyTexture(frame);
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  // SDL's software renderer on a plain surface needs no video subsystem, so videoStarted stays
  // false and no display is required.
  void OpenHeadless() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) throw BackendError(std::string("cannot make the offscreen surface: ") + SDL_GetError());
    sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) throw BackendError(std::string("cannot make the software renderer: ") + SDL_GetError());
  }

  void OpenWindow() {
    if (!DisplayAvailable()) throw BackendError(kNoDisplay);
    // SDL reads these hints when it creates windows and textures, so they are set before either
    // exists.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // Without a graphics device, OpenGL would be Mesa's software rasteriser: about 70 MiB of
    // LLVM and ten times the CPU of SDL's own blitter. Then the window's surface is drawn by SDL's
    // software renderer, and that surface is the X server's shared image, not a GL texture.
    const bool software = !GraphicsDeviceAvailable() && !EnvSet("SDL_RENDER_DRIVER");  // unless asked for one
    if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
      throw BackendError(std::string(kNoDisplay) + " (" + SDL_GetError() + ")");
    videoStarted = true;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                              options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) throw BackendError(std::string(kNoDisplay) + " (" + SDL_GetError() + ")");
    SDL_SetWindowMinimumSize(window, 180, 320);
    const Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (options.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // Tries a GPU renderer, then whatever SDL offers with the same flags, then the software
    // renderer without flags for vsync or target textures. When software is set, only the last is
    // tried.
    if (!software) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | flags);
    if (!sdl && !software) sdl = SDL_CreateRenderer(window, -1, flags);
    if (!sdl) sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl) throw BackendError(std::string("cannot make a renderer for the window: ") + SDL_GetError());
    SDL_RendererInfo info;
    // SDL's software renderer reports vsync but does not wait for the display: it is paced here.
    if (SDL_GetRendererInfo(sdl, &info) == 0)
      vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    // SDL can begin with text input on; stopping it matches textInput being false, which PollInput
    // compares against.
    SDL_StopTextInput();  // started while an input field is focused
    // Sound through SDL_mixer; without a sound card the game plays on silently.
    try {
      AudioDevice::Use(SdlAudioDevice::Open());
      soundCard = true;
    } catch (const std::exception& e) {
      Log::Write(std::string("audio: no sound device, playing silently: ") + e.what());
    }
  }

  // The windowed frame texture, at the window's drawable size, while frames are kept.
  void EnsureFrame() {
    int w = 0, h = 0;
    // The window must be the target here: with a texture as target SDL reports that texture's
    // size, and the texture may be destroyed below.
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_GetRendererOutputSize(sdl, &w, &h);
    if (!keepFrames) {
      if (frame) SDL_DestroyTexture(frame);
      frame = nullptr;
    } else if (!frame || w != frameW || h != frameH) {
      if (frame) SDL_DestroyTexture(frame);
      frame =
          SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(1, w), std::max(1, h));
    }
    // After a resize the old picture is gone or has the wrong size, so nothing is readable until
    // the next Draw.
    if (w != frameW || h != frameH) hasFrame = false;
    frameW = w;
    frameH = h;
  }

  // Reads the last frame drawn: from the kept frame texture, or from the window before it is
  // shown.
  int ReadPixels(void* pixels, int pitch) {
    // Without a kept frame the target is already the window, whose back buffer holds the picture
    // until Present. The caller's buffer must have room for frameH rows of pitch bytes.
    if (frame) SDL_SetRenderTarget(sdl, frame);
    const int rc = SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels, pitch);
    if (frame) SDL_SetRenderTarget(sdl, nullptr);
    return rc;
  }

  // A window point (in window coordinates) in canvas units.
  Vec2 WindowToCanvas(float x, float y) const {
    // Window coordinates can be coarser than pixels on dense displays. With a window 540 wide and
    // an output of 1080, kx is 2, so x = 100 becomes output pixel 200 before the renderer maps it
    // to the canvas. A size of 0 falls back to a factor of 1.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    const float kx = frameW > 0 && ww > 0 ? static_cast<float>(frameW) / static_cast<float>(ww) : 1;
    const float ky = frameH > 0 && wh > 0 ? static_cast<float>(frameH) / static_cast<float>(wh) : 1;
    return renderer->OutputToCanvas({x * kx, y * ky});
  }
};

bool Backend::GraphicsDeviceAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
  std::error_code error;
  for (const char* device : {"/dev/dri", "/dev/nvidiactl"})
    if (std::filesystem::exists(device, error)) return true;
  return false;
#else
  return true;
#endif
}

bool Backend::DisplayAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
  return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY") || EnvSet("SDL_VIDEODRIVER");
#else
  return true;
#endif
}

Backend::Backend(const BackendOptions& options) : _impl(std::make_unique<Impl>()) {
  _impl->options = options;
  if (options.width <= 0 || options.height <= 0) throw BackendError("the frame size must be positive");
  if (options.headless)
    _impl->OpenHeadless();
  else
    _impl->OpenWindow();
  _impl->renderer = std::make_unique<Renderer>(_impl->sdl);
  // Fills frameW and frameH, which output sizes and pointer mapping use, before the first Draw.
  if (!options.headless) _impl->EnsureFrame();
}

Backend::~Backend() = default;

bool Backend::Headless() const { return _impl->options.headless; }

Renderer& Backend::GetRenderer() { return *_impl->renderer; }

int Backend::OutputWidth() const { return _impl->options.headless ? _impl->surface->w : _impl->frameW; }
int Backend::OutputHeight() const { return _impl->options.headless ? _impl->surface->h : _impl->frameH; }
bool Backend::HasFrame() const { return _impl->hasFrame; }

void Backend::Attach(World& world) {
  // The callback keeps this and a reference to world, so the backend must outlive the world's
  // drawing. A skipped frame clears hasFrame, so a screenshot cannot return an older picture.
  world.onDraw = [this, &world] {
    if (_impl->drawFrames)
      Draw(world);
    else
      _impl->hasFrame = false;
  };
  ServicesOverlay::Install(world);
}

void Backend::DrawFrames(bool draw) { _impl->drawFrames = draw; }

void Backend::KeepFrames(bool keep) {
  if (_impl->options.headless || keep == _impl->keepFrames) return;
  _impl->keepFrames = keep;
  // Creates or drops the texture now. Either way the place frames are read from has changed, so
  // hasFrame is cleared until the next Draw.
  _impl->EnsureFrame();
  _impl->hasFrame = false;
}

void Backend::Draw(World& world) {
  Impl& m = *_impl;
  if (m.options.headless) {
    m.renderer->Draw(world);
    // SDL batches drawing commands; ReadFrame and SaveScreenshot read the surface's memory
    // directly, so the commands must be carried out first.
    SDL_RenderFlush(m.sdl);
  } else {
    m.EnsureFrame();
    if (m.frame) SDL_SetRenderTarget(m.sdl, m.frame);
    m.renderer->Draw(world);
    if (m.frame) SDL_SetRenderTarget(m.sdl, nullptr);
  }
  m.hasFrame = true;
}

void Backend::Present(int fps) {
  Impl& m = *_impl;
  if (m.options.headless) return;
  if (m.frame) {
    SDL_SetRenderDrawColor(m.sdl, 0, 0, 0, 255);
    SDL_RenderClear(m.sdl);
    SDL_RenderCopy(m.sdl, m.frame, nullptr, nullptr);
  }
  SDL_RenderPresent(m.sdl);
  if (!m.frame) m.hasFrame = false;  // what the window shows cannot be read back
#ifndef __EMSCRIPTEN__
  if (!m.vsync && fps > 0) {
    // No vsync (a software window): sleep out the rest of the frame. (The browser paces the
    // page's frames itself.)
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / static_cast<uint64_t>(fps);
    const uint64_t now = SDL_GetPerformanceCounter();
    // With a counter of 1,000,000,000 ticks a second and fps 60, period is 16,666,666; if
    // 6,666,666 have passed, the wait is 10 ms. lastPresent is 0 on the first call, which does not
    // wait.
    if (m.lastPresent && now - m.lastPresent < period)
      SDL_Delay(static_cast<Uint32>((period - (now - m.lastPresent)) * 1000 / freq));
    m.lastPresent = SDL_GetPerformanceCounter();
  }
#endif
}

// Builds a fresh InputFrame from the waiting events. Key presses, text, pointerDown and focusLost
// last for one call, while the held state and position stay in Impl between calls. A press and
// release in the same call therefore give pointerDown true and pointerHeld false.
bool Backend::PollInput(World& world) {
  Impl& m = *_impl;
  InputFrame in;
  if (m.options.headless) {
    world.SetInput(in);
    return !world.QuitRequested();
  }
  // Text input runs while an input field is focused (on phones it brings up the keyboard).
  const bool wantText = EventSystem::Of(world).FocusedField() != nullptr;
  if (wantText != m.textInput) {
    if (wantText)
      SDL_StartTextInput();
    else
      SDL_StopTextInput();
    BrowserPage::WantText(wantText);
    m.textInput = wantText;
  }
  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: quit = true; break;
      case SDL_KEYDOWN:
        // Checked before the repeat test, so a held backspace keeps deleting; the other keys count
        // once per press.
        if (e.key.keysym.sym == SDLK_BACKSPACE) in.backspace = true;
        if (e.key.repeat) break;
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
          in.PressKey(Key::Back);
        else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
          in.PressKey(Key::Enter);
        else if (e.key.keysym.sym == SDLK_SPACE)
          in.PressKey(Key::Space);
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN ||
            e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          in.focusLost = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND: in.focusLost = true; break;
      case SDL_TEXTINPUT: in.text += e.text.text; break;
      case SDL_MOUSEBUTTONDOWN:
        // SDL also turns touches into mouse events; skipping those keeps a touch from being
        // counted twice.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        m.position = m.WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        in.pointerDown = true;
        m.held = true;
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        m.position = m.WindowToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        m.held = false;
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        m.position = m.WindowToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // The first finger down becomes the pointer, and others are dropped while it is down. When
        // it lifts, another finger still resting does not take over: a new touch has to.
        if (e.type == SDL_FINGERDOWN && !m.finger) m.finger = e.tfinger.fingerId;
        if (!m.finger || *m.finger != e.tfinger.fingerId) break;
        int ww = 1, wh = 1;
        SDL_GetWindowSize(m.window, &ww, &wh);
        // Finger positions run from 0 to 1 across the window: 0.5 in a window 540 wide is 270.
        m.position = m.WindowToCanvas(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
        if (e.type == SDL_FINGERDOWN) {
          in.pointerDown = true;
          m.held = true;
        } else if (e.type == SDL_FINGERUP) {
          m.held = false;
          m.finger.reset();
        }
        break;
      }
      default: break;
    }
  }
  in.pointerHeld = m.held;
  in.pointerPosition = m.position;
  world.SetInput(in);
  return !quit && !world.QuitRequested();
}

std::vector<uint32_t> Backend::ReadFrame() {
  Impl& m = *_impl;
  std::vector<uint32_t> out;
  if (!m.hasFrame) return out;
  const int w = OutputWidth(), h = OutputHeight();
  out.resize(static_cast<size_t>(w) * h);
  if (m.options.headless) {
    for (int y = 0; y < h; ++y) {
      // The surface's pitch is its row length in bytes and may exceed w * 4, so rows are copied
      // one at a time into a vector without gaps.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(m.surface->pixels) +
                                                          static_cast<ptrdiff_t>(y) * m.surface->pitch);
      std::copy(row, row + w, out.begin() + static_cast<ptrdiff_t>(y) * w);
    }
  } else {
    m.ReadPixels(out.data(), w * 4);
  }
  return out;
}

void Backend::SaveScreenshot(const std::string& path) {
  Impl& m = *_impl;
  if (!m.hasFrame) throw BackendError("cannot write screenshot " + path + ": no frame has been drawn yet");
  int rc = 0;
  if (m.options.headless) {
    rc = IMG_SavePNG(m.surface, path.c_str());
  } else {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, m.frameW, m.frameH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) throw BackendError("cannot write screenshot " + path + ": " + SDL_GetError());
    rc = m.ReadPixels(s->pixels, s->pitch);
    // Saves only after a good read; rc carries either failure to the one check at the end, after
    // the surface is freed.
    if (rc == 0) rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
  }
  if (rc != 0) throw BackendError("cannot write screenshot " + path + ": " + SDL_GetError());
}

}  // namespace engine
