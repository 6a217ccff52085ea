// Process-wide settings of the data services.
#pragma once
#include "data/ConnectionType.h"

namespace Common {

class Variable {
 public:
  // Read by every player and parameter service call when it runs; initially Offline.
  static ::ConnectionType ConnectionType;
};

}  // namespace Common
