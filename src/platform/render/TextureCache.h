// Sprite textures for the renderer. A sprite made from a recipe is painted at the pixel size it
// is shown, so it stays sharp at any window size and its blits need no scaling. A sprite whose
// on-screen size keeps changing (a popping panel, a pulsing effect) is painted at a few stepped
// sizes and scaled meanwhile, then painted at its exact size again once it holds still. Textures
// unused for a while are released.
#pragma once
#include <stddef.h>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Sprite;

class TextureCache {
 public:
  struct Entry {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // the texture
    // A cropped texture holds only the painted part of the picture: its place within the whole
    // picture of fullWidth x fullHeight pixels.
    int offsetX = 0, offsetY = 0, fullWidth = 0, fullHeight = 0;
    bool opaque = false;
    uint64_t lastUsed = 0;
  };

  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // A texture of the sprite to draw at width x height pixels (it may be of another size; the
  // caller scales). Null for a sprite without pixels. `crop` drops the transparent margins, so a
  // turned sprite (a shield fragment, whose pivot lies far outside its painted band) rotates
  // only the pixels it shows.
  const Entry* Get(const Sprite* sprite, int width, int height, bool crop = false);
  // Ends a frame: textures unused for `kKeepFrames` frames go.
  void EndFrame();
  void Clear();
  size_t Count() const { return _entries.size(); }
  int PaintedThisFrame() const { return _paintedThisFrame; }
  static constexpr uint64_t kKeepFrames = 600;

 private:
  using Key = std::tuple<const Sprite*, int, int, bool>;
  struct SpriteState {
    uint64_t lastResize = 0;  // frame of the last request at a new size
    int lastW = 0, lastH = 0;
  };
  std::optional<Entry> Make(const Sprite* sprite, int width, int height, bool crop);
  std::optional<Entry> Upload(std::vector<uint32_t>& pixels, int width, int height, bool crop);

  SDL_Renderer* _renderer;
  std::map<Key, Entry> _entries;
  std::map<const Sprite*, SpriteState> _states;
  uint64_t _frame = 1;
  int _paintedThisFrame = 0;
};

}  // namespace engine
