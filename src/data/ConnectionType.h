// Where the player profile lives: on the remote service, in the device's key-value store, or (for
// debugging) loaded from a canned record and saved to the store.
#pragma once
#include <cstdint>

enum class ConnectionType : int32_t {
  Online = 0,
  Offline = 1,
  Debug = 2,
};
