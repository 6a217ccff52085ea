// engine::Input: what the player did this frame, as the current world received it. The primary
// pointer is the left mouse button or the first touch; positions are in canvas reference units
// (1080 x 1920, origin bottom left). Outside a world every query reads as nothing happened.
#pragma once
#include <string>

#include "core/Types.h"
#include "core/World.h"

namespace engine {

class Input {
 public:
  static bool GetPointerDown();      // the primary pointer went down during this frame
  static bool GetPointerHeld();      // it is down now
  static Vec2 PointerPosition();
  static const std::string& TextTyped();  // text typed during this frame
  static bool BackspacePressed();
  static bool GetKeyDown(Key key);   // the key went down during this frame
  static bool FocusLost();           // the window lost the focus or was hidden during this frame
};

}  // namespace engine
