// The boot's load of the profile the store points at, in every connection mode, and the standing
// it leaves (PlayerStatus): a store without an identifier loads nothing (the menu registers the
// player), a value that cannot be read is copied and the rest is played, and a registered player
// whose profile cannot be loaded from anywhere keeps the identifier, with saves and play held
// until a later load (the menu's Retry runs the load again) succeeds.
#pragma once
#include <functional>
#include <string>

#include "record/Guid.h"

namespace Service {

class PlayerLoader {
 public:
  // Starts the load. Offline and Debug finish at once; Online on a later HttpClient::Poll,
  // within the bounded time-outs of PlayerSync::Load.
  static void Start();
  // True from Start until the load has finished.
  static bool Busy();
  // Online: asks the service for the player `guid` (from a transfer code); when it has the
  // player, makes it the player of this device (the profile held so far is dropped, not saved)
  // and starts its load. `done` runs (at once, or on a later HttpClient::Poll) with an empty text, or with the
  // reason nothing changed: no such player, the service not answering, the profile not kept
  // online, or a save of the current player that has not reached the service yet (it would be lost).
  static void StartFor(const ::Guid& guid, const std::function<void(const std::string& refusal)>& done);
};

}  // namespace Service
