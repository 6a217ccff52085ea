// The built-in parameter table: the shop's gold packages (gold and price) and the reward chest
// (amount and frequency). The game loads it in every mode but Online, and the player service seeds
// a new database with it, so both read the same rows. Plain texts and no code of the game's behind
// them: the service includes this header without linking the game.
#pragma once
#include <string>
#include <vector>

#include "common/Constants.h"

namespace DataContainer {

// A row of the table; the second and third details are empty in every row.
struct BuiltInParameter {
  std::string GroupCode;
  std::string Code;
  std::string Value;
  std::string Detail1;
};

// The rows, in list order.
inline std::vector<BuiltInParameter> BuiltInParameters() {
  const std::string& shop = Constants::Parameter::Menu::Shop::Sell;
  const std::string& reward = Constants::Parameter::Menu::Reward::Amount;
  return {
      {shop, "Small", "51", "0.99"},    {shop, "Medium", "101", "1.49"}, {shop, "Large", "251", "3.49"},
      {shop, "XLarge", "1001", "9.99"}, {reward, "Amount", "51", ""},    {reward, "Frequency", "4", ""},
  };
}

}  // namespace DataContainer
