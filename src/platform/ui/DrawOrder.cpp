// The draw order of user-interface objects (see DrawOrder.h).
#include "ui/DrawOrder.h"

#include "ui/Canvas.h"
#include "ui/ScrollView.h"

namespace engine::ui {
namespace {
bool ClipsChildren(const Object& o) {
  const ScrollView* view = o.GetComponent<ScrollView>();
  return view && view->Enabled() && view->clip;
}

void Visit(Object& o, const UiPlacement& p, bool clipped, UiRect clip, std::vector<UiElement>& out) {
  // The object is added before its own clip applies, so a scroll view is limited only by the views
  // around it. The clip is passed by value, which keeps it from leaking to siblings.
  out.push_back({&o, p, clipped, clip});
  if (ClipsChildren(o)) {
    const UiRect bounds = p.Bounds();
    // Nested views clip to their overlap: spans 0 to 100 and 50 to 150 leave 50 to 100. Without an
    // outer view there is no rectangle to intersect yet.
    clip = clipped ? clip.Intersect(bounds) : bounds;
    clipped = true;
  }
  for (auto& child : o.Children())
    if (child->ActiveInHierarchy()) Visit(*child, ChildPlacement(p, *child), clipped, clip, out);
}
}  // namespace

std::vector<UiElement> CollectElements(World& world) {
  std::vector<UiElement> out;
  for (Canvas* c : Canvas::RootCanvases(world)) Visit(c->GetObject(), CanvasPlacement(), false, {}, out);
  return out;
}

std::vector<DrawItem> DrawList(World& world) {
  std::vector<DrawItem> out;
  for (const UiElement& e : CollectElements(world)) {
    // Only drawing skips these objects; CollectElements still returns them, so Raycast can hit
    // them.
    if (e.object->WaitsForStart()) continue;  // appeared this frame and not set up yet
    for (Graphic* g : e.object->GetComponents<Graphic>())
      if (g->Enabled()) out.push_back({g, e.placement, e.clipped, e.clip});
  }
  return out;
}

}  // namespace engine::ui
