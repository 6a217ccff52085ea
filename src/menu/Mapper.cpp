// The map strip (see Mapper.h).
#include "menu/Mapper.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "core/Assets.h"
#include "core/Types.h"
#include "core/World.h"
#include "ui/GridLayoutGroup.h"
#include "ui/Image.h"
#include "ui/RectLayout.h"

// Sizes the grid's cells from the first template's picture and the parent's width, then copies the
// templates into the grid in order. The checks come before the first change, so a throw leaves the
// grid and its children as they were.
void Mapper::Start() {
  if (Maps.empty() || !Maps.front())
    throw std::invalid_argument("Mapper on '" + GetObject().Path() + "' has no map templates");
  const engine::Image* image = Maps.front()->GetComponentInChildren<engine::Image>(true);
  if (!image || !image->sprite || image->sprite->width <= 0 || image->sprite->height <= 0)
    throw std::invalid_argument("Mapper on '" + GetObject().Path() +
                                "': the first map template has no image with a picture");
  const float w = static_cast<float>(image->sprite->width);
  const float h = static_cast<float>(image->sprite->height);
  engine::Object* parent = GetObject().Parent();
  const float P = parent ? engine::ui::RectSize(*parent).x : engine::ui::kReferenceWidth;
  engine::GridLayoutGroup* grid = GetComponent<engine::GridLayoutGroup>();
  if (!grid) throw std::invalid_argument("Mapper on '" + GetObject().Path() + "' needs a grid layout on its object");
  // For a picture of 1000 x 500 and a parent 800 wide, the cells are 800 x 400; later pictures get
  // the same cell whatever their own proportions.
  grid->cellSize = {P, P / (w / h)};
  for (auto& map : Maps)
    if (map) GetWorld()->Instantiate(*map, &GetObject());
}
