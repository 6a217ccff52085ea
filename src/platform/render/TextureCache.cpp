// TextureCache: painting sprites at their on-screen size and keeping the textures.
#include "render/TextureCache.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "core/Assets.h"
#include "render/SpriteLoader.h"
#include "render/SpriteRecipe.h"
#include "render/VectorPainter.h"

namespace engine {
namespace {
constexpr int kMaxSide = 2048;
constexpr uint64_t kSettleFrames = 6;  // frames a size must hold before it is painted exactly
}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}

TextureCache::~TextureCache() { Clear(); }

void TextureCache::Clear() {
  for (auto& [k, e] : _entries)
    if (e.texture) SDL_DestroyTexture(e.texture);
  _entries.clear();
  _states.clear();
}

std::optional<TextureCache::Entry> TextureCache::Upload(std::vector<uint32_t>& pixels, int width, int height,
                                                        bool crop) {
  // The painted part: rows and columns with any alpha.
  int x0 = 0, y0 = 0, x1 = width, y1 = height;
  if (crop) {
    x0 = width, y0 = height, x1 = 0, y1 = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixels[static_cast<size_t>(y) * width + x] >> 24) {
          x0 = std::min(x0, x), x1 = std::max(x1, x + 1);
          y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
        }
    if (x1 <= x0 || y1 <= y0) x0 = y0 = 0, x1 = y1 = 1;  // nothing painted: one clear pixel
  }
  const int w = x1 - x0, h = y1 - y0;
  // Painted pixels are 0xAABBGGRR; the render targets are ARGB8888, so blits need no conversion.
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  bool opaque = true;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t p = pixels[static_cast<size_t>(y + y0) * width + x + x0];
      opaque = opaque && (p >> 24) == 0xFF;
      out[static_cast<size_t>(y) * w + x] = (p & 0xFF00FF00u) | ((p & 0xFFu) << 16) | ((p >> 16) & 0xFFu);
    }
  SDL_Texture* t = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return std::nullopt;
  SDL_UpdateTexture(t, nullptr, out.data(), w * 4);
  SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return Entry{t, w, h, x0, y0, width, height, opaque, _frame};
}

std::optional<TextureCache::Entry> TextureCache::Make(const Sprite* sprite, int width, int height, bool crop) {
  std::vector<uint32_t> pixels;
  if (const SpriteRecipe* recipe = SpriteLoader::RecipeOf(sprite)) {
    VectorPainter::Paint(*recipe, pixels, width, height);
  } else {
    pixels = sprite->Pixels();
    width = sprite->width;
    height = sprite->height;
  }
  if (width <= 0 || height <= 0 || pixels.size() < static_cast<size_t>(width) * height) return std::nullopt;
  ++_paintedThisFrame;
  return Upload(pixels, width, height, crop);
}

const TextureCache::Entry* TextureCache::Get(const Sprite* sprite, int width, int height, bool crop) {
  if (!sprite || sprite->width <= 0 || sprite->height <= 0) return nullptr;
  const bool vector = SpriteLoader::RecipeOf(sprite) != nullptr;
  if (!vector) width = height = 0;  // one texture at the sprite's own size
  width = std::clamp(width, 0, kMaxSide);
  height = std::clamp(height, 0, kMaxSide);
  if (vector && (width < 1 || height < 1)) return nullptr;

  SpriteState& st = _states[sprite];
  if (vector && (width != st.lastW || height != st.lastH)) {
    if (st.lastW != 0) st.lastResize = _frame;  // the first size seen is not a change
    st.lastW = width;
    st.lastH = height;
  }
  Key key{sprite, width, height, crop};
  auto it = _entries.find(key);
  const bool settled = st.lastResize == 0 || _frame - st.lastResize >= kSettleFrames;
  if (it == _entries.end() && vector && !settled) {
    // The size is changing: use a stepped size at or above the one asked for (steps of
    // half an octave of the recipe's own size), painted once for the whole movement.
    const float want = std::max(static_cast<float>(width) / sprite->width, static_cast<float>(height) / sprite->height);
    const float step = std::pow(2.0f, std::ceil(std::log2(std::max(want, 1e-3f)) * 2) / 2);
    const int sw = std::clamp(VectorPainter::ScaledSize(sprite->width, step), 1, kMaxSide);
    const int sh = std::clamp(VectorPainter::ScaledSize(sprite->height, step), 1, kMaxSide);
    key = Key{sprite, -sw, -sh, crop};  // negative sizes mark stepped textures
    it = _entries.find(key);
    if (it == _entries.end()) {
      auto made = Make(sprite, sw, sh, crop);
      if (!made) return nullptr;
      it = _entries.emplace(key, *made).first;
    }
  } else if (it == _entries.end()) {
    auto made = Make(sprite, width, height, crop);
    if (!made) return nullptr;
    it = _entries.emplace(key, *made).first;
  }
  it->second.lastUsed = _frame;
  return &it->second;
}

void TextureCache::EndFrame() {
  ++_frame;
  _paintedThisFrame = 0;
  // One pass: a texture goes when unused for kKeepFrames frames, and a stepped texture (negative
  // sizes) also when its sprite has settled and it has not been used for two frames.
  auto expired = [this](const Key& key, const Entry& e) {
    const uint64_t unused = _frame - e.lastUsed;
    if (unused > kKeepFrames) return true;
    if (std::get<1>(key) >= 0 || unused <= 2) return false;
    auto st = _states.find(std::get<0>(key));
    return st != _states.end() && (st->second.lastResize == 0 || _frame - st->second.lastResize > kSettleFrames + 2);
  };
  for (auto it = _entries.begin(); it != _entries.end();) {
    if (expired(it->first, it->second)) {
      SDL_DestroyTexture(it->second.texture);
      it = _entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
