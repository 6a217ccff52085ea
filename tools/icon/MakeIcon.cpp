// gapstrike-icon: paints the game's desktop icon with the game's own vector painter, from its own
// art: the first chapter's sky cut to a rounded square, the shield's fragments turning around it
// and the knife thrown up through the middle. Usage: gapstrike-icon ASSETS_DIR OUT.png [SIZE]
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "core/Angles.h"
#include "render/SpriteRecipe.h"
#include "render/VectorPainter.h"

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xAABBGGRR, straight alpha, rows from the top
};

Picture Paint(const std::string& assets, const std::string& name, int width, int height) {
  const engine::SpriteRecipe recipe = engine::SpriteRecipe::FromFile(assets + "/art/" + name + ".json", name);
  Picture p{width, height, {}};
  engine::VectorPainter::Paint(recipe, p.pixels, width, height);
  return p;
}

float Channel(uint32_t v, int shift) { return static_cast<float>((v >> shift) & 0xff) / 255.0f; }

// Lays `top` over `base`: its point (px, py) lands on (bx, by), turned counter-clockwise as seen
// by `degrees` about that point.
void Over(Picture& base, const Picture& top, float px, float py, float bx, float by, float degrees) {
  const float c = std::cos(degrees * engine::kDegToRad), s = std::sin(degrees * engine::kDegToRad);
  for (int y = 0; y < base.height; ++y)
    for (int x = 0; x < base.width; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - bx, dy = static_cast<float>(y) + 0.5f - by;
      // y runs down, so a turn counter-clockwise as seen is clockwise in these coordinates.
      const int tx = static_cast<int>(std::floor(c * dx - s * dy + px));
      const int ty = static_cast<int>(std::floor(s * dx + c * dy + py));
      if (tx < 0 || ty < 0 || tx >= top.width || ty >= top.height) continue;
      const uint32_t t = top.pixels[static_cast<size_t>(ty * top.width + tx)];
      uint32_t& b = base.pixels[static_cast<size_t>(y * base.width + x)];
      const float ta = Channel(t, 24), ba = Channel(b, 24);
      const float a = ta + ba * (1 - ta);
      if (a <= 0) continue;
      uint32_t out = static_cast<uint32_t>(std::lround(a * 255)) << 24;
      for (int shift : {0, 8, 16}) {
        const float v = (Channel(t, shift) * ta + Channel(b, shift) * ba * (1 - ta)) / a;
        out |= static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)) << shift;
      }
      b = out;
    }
}

// Clears the corners outside a rounded square, for the launcher's tile.
void RoundCorners(Picture& p, float radius) {
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      const float qx = std::max({radius - fx, fx - (static_cast<float>(p.width) - radius), 0.0f});
      const float qy = std::max({radius - fy, fy - (static_cast<float>(p.height) - radius), 0.0f});
      const float outside = std::hypot(qx, qy) - radius;  // > 0 outside, anti-aliased over a pixel
      const float keep = std::clamp(0.5f - outside, 0.0f, 1.0f);
      uint32_t& v = p.pixels[static_cast<size_t>(y * p.width + x)];
      const auto alpha = static_cast<uint32_t>(std::lround(Channel(v, 24) * keep * 255));
      v = (v & 0x00ffffffu) | (alpha << 24);
    }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: gapstrike-icon ASSETS_DIR OUT.png [SIZE]\n");
    return 2;
  }
  const std::string assets = argv[1], out = argv[2];
  const int size = argc > 3 ? std::atoi(argv[3]) : 256;
  if (size < 16 || size > 1024) {
    std::fprintf(stderr, "gapstrike-icon: the size is 16 to 1024 pixels, not '%s'\n", argv[3]);
    return 2;
  }
  try {
    const float k = static_cast<float>(size) / 256.0f, mid = static_cast<float>(size) / 2;
    // The sky: the background painted at the icon's width, a square from its upper half kept.
    const int skyHeight = static_cast<int>(std::lround(static_cast<float>(size) * 2100.0f / 1180.0f));
    const Picture sky = Paint(assets, "bg/c1_1", size, skyHeight);
    Picture icon{size, size, std::vector<uint32_t>(static_cast<size_t>(size * size), 0)};
    Over(icon, sky, mid, static_cast<float>(skyHeight) * 0.4f, mid, mid, 0);
    // The shield: eight fragments (407 x 316 pixels, turning about (6, 158), 398 out) around the
    // middle, the one at the top left out for the gap.
    const float fragmentScale = 96 * k / 398;
    const Picture fragment =
        Paint(assets, "shield/c1_8", static_cast<int>(407 * fragmentScale), static_cast<int>(316 * fragmentScale));
    for (int i = 0; i < 8; ++i)
      if (i != 2) Over(icon, fragment, 6 * fragmentScale, 158 * fragmentScale, mid, mid, 45.0f * static_cast<float>(i));
    // The knife thrown up towards the gap.
    const float knifeScale = 150 * k / 200;
    const Picture knife =
        Paint(assets, "weapon/knife", static_cast<int>(70 * knifeScale), static_cast<int>(200 * knifeScale));
    Over(icon, knife, 35 * knifeScale, 100 * knifeScale, mid, mid + 30 * k, 0);
    RoundCorners(icon, 40 * k);

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), size, size, 32, size * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface || IMG_SavePNG(surface, out.c_str()) != 0) {
      std::fprintf(stderr, "gapstrike-icon: cannot write %s: %s\n", out.c_str(), SDL_GetError());
      return 1;
    }
    SDL_FreeSurface(surface);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "gapstrike-icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
