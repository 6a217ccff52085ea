// engine::Haptics: a short vibration of the device, where the platform has one: the browser's
// vibration call on the web (phones; desktops and browsers without it ignore it); nothing on
// the desktop builds. The game says when, the platform decides whether it is felt.
#pragma once

namespace engine {

class Haptics {
 public:
  static void Vibrate(int milliseconds);
  // Vibrations asked for since the process state was last reset (the game's tests read it).
  static int Requests();
};

}  // namespace engine
