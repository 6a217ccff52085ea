// Sprite assets made from recipes; the paint function carries its recipe.
#include "render/SpriteLoader.h"

#include <stdint.h>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

#include "core/Loader.h"
#include "core/Types.h"
#include "render/VectorPainter.h"

namespace engine {
namespace {
// The paint function of a recipe sprite; RecipeOf finds the recipe through it.
struct RecipePaint {
  std::shared_ptr<const SpriteRecipe> recipe;
  void operator()(std::vector<uint32_t>& pixels, int width, int height) const {
    VectorPainter::Paint(*recipe, pixels, width, height);
  }
};
}  // namespace

std::shared_ptr<Sprite> SpriteLoader::FromRecipe(SpriteRecipe recipe) {
  auto r = std::make_shared<const SpriteRecipe>(std::move(recipe));
  auto s = std::make_shared<Sprite>();
  s->name = r->name;
  s->width = r->width;
  s->height = r->height;
  s->pivot = r->pivot;
  s->pixelsPerUnit = r->pixelsPerUnit;
  s->paint = RecipePaint{r};
  return s;
}

std::shared_ptr<Sprite> SpriteLoader::Load(const std::string& name) {
  const std::string path = Loader::AssetDir() + "/art/" + name + ".json";
  if (!std::filesystem::exists(path)) return nullptr;
  return FromRecipe(SpriteRecipe::FromFile(path, name));
}

const SpriteRecipe* SpriteLoader::RecipeOf(const Sprite* sprite) {
  if (!sprite) return nullptr;
  const RecipePaint* p = sprite->paint.target<RecipePaint>();
  return p ? p->recipe.get() : nullptr;
}

}  // namespace engine
