// The base of the dragged scroll views (see ScrollView.h).
#include "ui/ScrollView.h"

#include <stdexcept>
#include <string>

#include "core/Time.h"
#include "core/World.h"

namespace engine {

// Gives the derived scroll views their content object, made on first use, and a smoothed drag
// velocity.
Object& ScrollView::Content() {
  if (!content) {
    World* w = GetWorld();
    if (!w) throw std::logic_error("the scroll view on '" + GetObject().Path() + "' is not in a world");
    content.Reset(w->CreateObject("Content", &GetObject()));
  }
  return *content.Get();
}

void ScrollView::TrackVelocity(Vec2 pointer) {
  const float dt = Time::DeltaTime();
  // From rest, 10 units in 0.02 s give 500 * 0.8 = 400. A frame without elapsed time keeps the old
  // velocity.
  if (dt > 0) _velocity = (pointer - _lastPointer) * (0.8f / dt) + _velocity * 0.2f;
  _lastPointer = pointer;
}

}  // namespace engine
