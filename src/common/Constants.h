// The game's constants: the default weapon of a new profile, the remote service's address and the
// group codes of the game parameters.
#pragma once
#include <string>

namespace Constants {

class Player {
 public:
  // The weapon a newly registered profile owns and selects.
  static inline const std::string DefaultSelectedWeapon = "A001";
};

class Common {
 public:
  static constexpr const char* DefaultApiServiceAddress = "http://localhost:10000/api";
  // Base address of the remote service (scheme, host, port, base path; no trailing slash).
  static const std::string& ApiServiceAddress();
  // Replaces the address (the command line's setting); trailing slashes are dropped. Reset by
  // ProcessState to the default.
  static void SetApiServiceAddress(std::string address);
};

class Parameter {
 public:
  class Menu {
   public:
    class Shop {
     public:
      // Group of the gold packages of the shop.
      static inline const std::string Sell = "Menu.Shop.Sell";
    };
    class Reward {
     public:
      // Group of the reward chest (named Amount, but it is the group code).
      static inline const std::string Amount = "Menu.Reward";
    };
  };
};

}  // namespace Constants
