// The empty base class of the game's data records.
#pragma once

namespace DataContainer {

class Base {
 protected:
  Base() = default;
};

}  // namespace DataContainer
