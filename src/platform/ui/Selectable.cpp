// Pressable UI elements (see Selectable.h).
#include "ui/Selectable.h"

#include "core/World.h"
#include "ui/EventSystem.h"

namespace engine {

bool Selectable::Press() {
  if (!IsPressable() || !GetWorld()) return false;  // a template's parts are never pressed
  EventSystem::Of(*GetWorld()).SetSelectedObject(&GetObject());
  OnPressed();
  return true;
}

}  // namespace engine
