// Fills the game parameters: from the remote service in the Online mode, otherwise from the
// built-in table.
#pragma once
#include <vector>

#include "data/Parameter.h"

namespace Service {

class Parameter {
 public:
  // Appends to DataContainer::Parameters::Values (which is not emptied first). Online: GET
  // {address}/parameter, the reply an object whose "Items" array holds parameter records (member
  // names in lower case are accepted); failures go to the caller. Other modes: the built-in table.
  static void Get();
  // The boot's form of Get: Online, the request goes through HttpClient (no frame waits) with a
  // bounded time-out, and a service that cannot give the parameters leaves the built-in table in
  // their place (logged), so the menu always has its six rows. Other modes: Get at once.
  static void Fetch();
  // True from Fetch until the parameters are in.
  static bool Fetching();
  // The built-in table, in list order.
  static std::vector<DataContainer::Parameter> BuiltIn();
};

}  // namespace Service
