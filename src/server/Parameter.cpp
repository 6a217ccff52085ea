// The seed rows of the parameter table and the reply form of the parameter list.
#include "server/Parameter.h"

#include <nlohmann/json.hpp>

namespace server {

const std::vector<Parameter>& Parameter::Seed() {
  static const std::vector<Parameter> rows = {
      {"Menu.Shop.Sell", "Small", "51", "0.99", "", ""},
      {"Menu.Shop.Sell", "Medium", "101", "1.49", "", ""},
      {"Menu.Shop.Sell", "Large", "251", "3.49", "", ""},
      {"Menu.Shop.Sell", "XLarge", "1001", "9.99", "", ""},
      {"Menu.Reward", "Amount", "51", "", "", ""},
      {"Menu.Reward", "Frequency", "4", "", "", ""},
  };
  return rows;
}

std::string Parameter::ListToJson(const std::vector<Parameter>& items) {
  auto list = nlohmann::ordered_json::array();
  for (const Parameter& p : items)
    list.push_back({{"GroupCode", p.GroupCode},
                    {"Code", p.Code},
                    {"Value", p.Value},
                    {"Detail1", p.Detail1},
                    {"Detail2", p.Detail2},
                    {"Detail3", p.Detail3}});
  nlohmann::ordered_json reply = {{"Items", std::move(list)}};
  return reply.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace server
