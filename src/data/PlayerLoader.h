// The boot's load of the profile the store points at, in every connection mode, and the standing
// it leaves (PlayerStatus): a store without an identifier loads nothing (the menu registers the
// player), a value that cannot be read is copied and the rest is played, and a registered player
// whose profile cannot be loaded from anywhere keeps the identifier, with saves and play held
// until a later load (the menu's Retry runs the load again) succeeds.
#pragma once

namespace Service {

class PlayerLoader {
 public:
  // Starts the load. Offline and Debug finish at once; Online on a later HttpClient::Poll,
  // within the bounded time-outs of PlayerSync::Load.
  static void Start();
  // True from Start until the load has finished.
  static bool Busy();
};

}  // namespace Service
