// Selectable: a UI element the pointer can press (buttons, input fields). A press makes it the
// selected element of the event system, then lets it react; an element that is not pressable
// (switched off with `interactable`, disabled, or on an inactive object) ignores presses.
#pragma once
#include <memory>

#include "core/Component.h"
#include "core/Reflection.h"

namespace engine {

class Selectable : public Component {
 public:
  bool interactable = true;

  bool IsPressable() const { return interactable && IsActiveAndEnabled(); }
  // Presses the element as the pointer would; false, and nothing happens, when not pressable
  // (or not in a world).
  bool Press();

  static void Reflect(TypeBuilder<Selectable>& t) { t.Field("interactable", &Selectable::interactable); }

 protected:
  virtual void OnPressed() = 0;  // runs after the element became the selected one
};

}  // namespace engine
