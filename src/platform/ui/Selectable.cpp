#include "ui/Selectable.h"

#include "core/World.h"
#include "ui/EventSystem.h"

namespace engine {

bool Selectable::Press() {
  if (!IsPressable()) return false;
  EventSystem::Of(*GetWorld()).SetSelectedObject(&GetObject());
  OnPressed();
  return true;
}

}  // namespace engine
