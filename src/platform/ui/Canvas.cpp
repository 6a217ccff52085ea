// The canvas, root of a user interface (see Canvas.h).
#include "ui/Canvas.h"

#include <algorithm>

#include "core/World.h"
#include "ui/EventSystem.h"

namespace engine {
namespace {
bool HasLiveCanvas(const Object& o) {
  Canvas* c = o.GetComponent<Canvas>();
  return c && c->Enabled();
}

// An inactive object hides its whole subtree. A disabled canvas does not end the descent, so an
// enabled canvas below it can still become a root.
void CollectRootCanvases(Object& o, std::vector<Canvas*>& out) {
  if (!o.ActiveInHierarchy()) return;
  if (HasLiveCanvas(o)) {
    out.push_back(o.GetComponent<Canvas>());
    return;  // canvases below this one are laid out as part of it
  }
  for (auto& ch : o.Children()) CollectRootCanvases(*ch, out);
}
}  // namespace

void Canvas::Awake() { EventSystem::Of(*GetWorld()); }

Canvas* Canvas::NearestCanvas(const Object& o) { return o.GetComponentInParent<Canvas>(); }

// Only enabled canvases count, on the object and above it. Unlike RootCanvases, this does not ask
// whether the object is active.
bool Canvas::IsRootCanvas(const Object& o) {
  if (!HasLiveCanvas(o)) return false;
  for (const Object* p = o.Parent(); p; p = p->Parent())
    if (HasLiveCanvas(*p)) return false;
  return true;
}

std::vector<Canvas*> Canvas::RootCanvases(World& world) {
  std::vector<Canvas*> out;
  for (auto& r : world.Roots()) CollectRootCanvases(*r, out);
  // The sort has to be stable to keep hierarchy order among equals: orders 1, 0, 1 come out as the
  // 0, then the first 1, then the second.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) { t.Field("sortingOrder", &Canvas::sortingOrder); }

}  // namespace engine
