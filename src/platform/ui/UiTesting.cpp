// Scripted use of the user interface (see UiTesting.h).
#include "ui/UiTesting.h"

#include <stdexcept>
#include <vector>

#include "core/Object.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace engine::ui {
namespace {
Object& RequireActive(World& world, const std::string& name, const char* what) {
  Object* o = world.Find(name);
  if (!o) throw std::runtime_error(std::string(what) + ": no active object named '" + name + "'");
  return *o;
}
}  // namespace

void PressButton(World& world, const std::string& name) {
  Object& o = RequireActive(world, name, "PressButton");
  Button* b = o.GetComponent<Button>();
  if (!b) throw std::runtime_error("PressButton: object '" + o.Path() + "' has no button");
  if (!b->IsPressable()) throw std::runtime_error("PressButton: the button on '" + o.Path() + "' is not pressable");
  b->Press();
}

std::string FindLabelText(World& world, const std::string& name) {
  Object& o = RequireActive(world, name, "FindLabelText");
  Label* l = o.GetComponent<Label>();
  if (!l) throw std::runtime_error("FindLabelText: object '" + o.Path() + "' has no text label");
  return l->text();
}

}  // namespace engine::ui
