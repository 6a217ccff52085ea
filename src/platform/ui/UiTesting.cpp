// Scripted use of the user interface (see UiTesting.h).
#include "ui/UiTesting.h"

#include <stdexcept>
#include <vector>

#include "core/Object.h"
#include "core/Types.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/RectLayout.h"

namespace engine::ui {
namespace {
// Drives buttons and reads labels by object name, throwing std::runtime_error when a lookup fails.
// Each entry point passes its own name down as `what`, so the message tells which call failed.
// PressButton acts on the button directly, while TapOnButton only builds input for the caller to
// feed in.
Object& RequireActive(World& world, const std::string& name, const char* what) {
  Object* o = world.Find(name);
  if (!o) throw std::runtime_error(std::string(what) + ": no active object named '" + name + "'");
  return *o;
}

// Checks existence, then the button, then pressability, so the error names the first thing that is
// wrong.
Button& RequirePressable(World& world, const std::string& name, const char* what) {
  Object& o = RequireActive(world, name, what);
  Button* b = o.GetComponent<Button>();
  if (!b) throw std::runtime_error(std::string(what) + ": object '" + o.Path() + "' has no button");
  if (!b->IsPressable())
    throw std::runtime_error(std::string(what) + ": the button on '" + o.Path() + "' is not pressable");
  return *b;
}
}  // namespace

void PressButton(World& world, const std::string& name) { RequirePressable(world, name, "PressButton").Press(); }

InputFrame TapOnButton(World& world, const std::string& name) {
  const Button& b = RequirePressable(world, name, "TapOnButton");
  InputFrame tap;
  // Both flags are set, as in the first frame of a press; no release is included.
  tap.pointerDown = tap.pointerHeld = true;
  tap.pointerPosition = CanvasRect(b.GetObject()).Center();
  return tap;
}

std::string FindLabelText(World& world, const std::string& name) {
  Object& o = RequireActive(world, name, "FindLabelText");
  Label* l = o.GetComponent<Label>();
  if (!l) throw std::runtime_error("FindLabelText: object '" + o.Path() + "' has no text label");
  return l->text();
}

}  // namespace engine::ui
