// Loads the "sprite" assets: assets/art/<name>.json recipes become engine::Sprite assets whose
// pixels are painted by VectorPainter the first time they are drawn. The renderer can also ask
// for the recipe behind a sprite to paint it afresh at the size it is shown.
#pragma once
#include <memory>
#include <string>

#include "core/Assets.h"
#include "render/SpriteRecipe.h"

namespace engine {

class SpriteLoader {
 public:
  // The sprite named `name` from its recipe file under the asset folder; null when there is no
  // such file. A file that exists but is wrong fails with a RecipeError naming it.
  static std::shared_ptr<Sprite> Load(const std::string& name);
  // A sprite painted from a recipe held in memory.
  static std::shared_ptr<Sprite> FromRecipe(SpriteRecipe recipe);
  // The recipe a sprite was made from, or null for sprites made another way.
  static const SpriteRecipe* RecipeOf(const Sprite* sprite);
};

}  // namespace engine
