// This frame's input, as the game reads it (see Input.h).
#include "input/Input.h"

#include "core/World.h"

namespace engine {
namespace {
// Each query reads from the current world's input frame, looked up afresh per call; with no
// current world, one shared default frame stands in. TextTyped returns a reference into that
// frame, so copy text to keep it.
const InputFrame& Frame() {
  static const InputFrame none;
  const World* w = World::Current();
  return w ? w->Input() : none;
}
}  // namespace

bool Input::GetPointerDown() { return Frame().pointerDown; }
bool Input::GetPointerHeld() { return Frame().pointerHeld; }
Vec2 Input::PointerPosition() { return Frame().pointerPosition; }
const std::string& Input::TextTyped() { return Frame().text; }
bool Input::BackspacePressed() { return Frame().backspace; }
bool Input::GetKeyDown(Key key) { return Frame().KeyDown(key); }
bool Input::FocusLost() { return Frame().focusLost; }

}  // namespace engine
