// The order in which user-interface objects are drawn, and so the order in which they take the
// pointer (the last drawn is on top): root canvases by sortingOrder, and within a canvas the
// hierarchy order, a parent before its children and earlier siblings before later ones. A popup
// instantiated last under a canvas is therefore on top. Each entry carries its placement on the
// canvas and the clip rectangle of the scroll views around it.
#pragma once
#include <vector>

#include "core/Object.h"
#include "core/Types.h"
#include "core/World.h"
#include "ui/Graphic.h"
#include "ui/RectLayout.h"

namespace engine {

struct UiElement {
  Object* object = nullptr;
  UiPlacement placement;
  bool clipped = false;  // drawn (and pressed) only inside `clip`, in canvas units
  UiRect clip;
  bool Shows(Vec2 canvasPoint) const {
    return (!clipped || clip.Contains(canvasPoint)) && placement.Contains(canvasPoint);
  }
};

struct DrawItem {
  const Graphic* graphic = nullptr;  // an Image, Text or RichText: dynamic_cast to read the rest
  UiPlacement placement;
  bool clipped = false;
  UiRect clip;
};

namespace ui {

// Every active object under the active root canvases, in drawing order.
std::vector<UiElement> CollectElements(World& world);
// The enabled graphics in drawing order: what the renderer draws, back to front.
std::vector<DrawItem> DrawList(World& world);

}  // namespace ui
}  // namespace engine
