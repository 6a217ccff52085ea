// engine::MotionPreference: whether the player asked the system for less motion on screen. The
// browser answers from its `prefers-reduced-motion` media query (set by the phone's or desktop's
// accessibility settings); the desktop builds have no such question to ask and answer no.
#pragma once

namespace engine {

class MotionPreference {
 public:
  static bool Reduced();
};

}  // namespace engine
