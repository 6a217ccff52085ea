// The software vector painter: rasterises a sprite recipe into RGBA pixels with anti-aliasing.
// Fills use exact area coverage (nonzero winding); outlines and lines use the distance to the
// edge, so both stay smooth at any scale. It needs no display and no SDL.
#pragma once
#include <cstdint>
#include <vector>

#include "render/SpriteRecipe.h"

namespace engine {

class VectorPainter {
 public:
  // Paints `recipe` stretched to width x height pixels into `pixels` (resized to fit), straight
  // (not premultiplied) alpha, one 0xAABBGGRR value per pixel, rows from the top.
  static void Paint(const SpriteRecipe& recipe, std::vector<uint32_t>& pixels, int width, int height);

  // The pixel size of a recipe painted at `scale` (at least 1 x 1).
  static int ScaledSize(int size, float scale);
};

}  // namespace engine
