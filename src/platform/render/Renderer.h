// Renderer: draws a world with an SDL renderer, the same code for a window and for an offscreen
// surface (SDL's software renderer). One frame, back to front:
//   1. the letterbox bars and, inside the 9:16 view, the camera's background colour (left out
//      when the first thing drawn is opaque and hides the whole view);
//   2. root canvases with a negative sortingOrder (backdrops behind the world);
//   3. the world seen through the orthographic camera: SpriteRenderers, the drawn parts of
//      Armatures and ParticleSystems, by sortingOrder then hierarchy order, the "VFx" layer above
//      the others (a SortingGroup draws its subtree together at its order; an Armature takes
//      the order of the nearest group above it, 0 without one);
//   4. the other root canvases in ascending sortingOrder: images (sprite or plain colour, filled,
//      nine-sliced when the sprite's recipe has a border), labels with their rich-text runs, the
//      caret of the focused input field.
// An object that appeared during the frame is drawn from the frame its components have had their
// Start (Object::WaitsForStart): nothing is seen before it has set itself up.
// The 9:16 view is letterboxed into whatever size the output has; sprites made from recipes are
// painted once into textures at the size they are shown, so they stay sharp on dense displays,
// and each frame only composes those textures: copies (turned about their pivot), and one
// SDL_RenderGeometry call per particle system with a tinted quad per particle. On a GPU the
// frame is a list of textured quads; SDL's software renderer composes the same list.
#pragma once
#include <memory>
#include <string>

#include "core/Types.h"

struct SDL_Renderer;

namespace engine {

class World;
class Sprite;
class TextureCache;
class TextPainter;
struct UiPlacement;
struct UiRect;

// What the last frame drew, for tests and benchmarks.
struct RenderStats {
  int worldSprites = 0;  // sprites and armature parts
  int particles = 0;
  int images = 0;
  int labels = 0;
  int painted = 0;  // sprite textures painted during the frame
};

// Edges of the output the view keeps clear (a phone's notch, rounded corners and home bar), in
// output pixels; the scene still fills them.
struct ViewInsets {
  float top = 0, right = 0, bottom = 0, left = 0;
};

class Renderer {
 public:
  // The aspect of the view: 9:16 portrait, 1080 x 1920 canvas units.
  static constexpr float kViewAspect = 9.0f / 16.0f;
  static inline const Color kLetterbox{0.03f, 0.03f, 0.05f, 1};

  // Draws through `renderer` (not owned); fonts come from fontDir (default: assets/fonts).
  explicit Renderer(SDL_Renderer* renderer, std::string fontDir = "");
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws one frame of the world into the renderer's current target (nothing is presented).
  void Draw(World& world);

  // The 9:16 area of the output the last frame was drawn in, in output pixels (y down).
  struct Viewport {
    float x = 0, y = 0, width = 0, height = 0;
  };
  using Insets = ViewInsets;
  // Process-wide: the browser page sets them (env(safe-area-inset-*)).
  static void SetSafeInsets(Insets insets);
  // The view for an output of the given size: the largest 9:16 area inside its safe part, centred there.
  static Viewport Letterbox(int outputWidth, int outputHeight, Insets insets = {});
  Viewport View() const { return _view; }
  // Canvas reference units (origin bottom left) to output pixels and back, for the last frame.
  Vec2 CanvasToOutput(Vec2 canvas) const;
  Vec2 OutputToCanvas(Vec2 output) const;

  const RenderStats& Stats() const { return _stats; }
  // Drops every cached texture (after the sprite assets have been replaced).
  void ClearCaches();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
  Viewport _view;
  RenderStats _stats;
};

}  // namespace engine
