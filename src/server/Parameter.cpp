// The seed rows of the parameter table (the game's built-in table) and the reply form of the
// parameter list.
#include "server/Parameter.h"

#include <nlohmann/json.hpp>

#include "data/BuiltInParameters.h"

namespace server {

const std::vector<Parameter>& Parameter::Seed() {
  static const std::vector<Parameter> rows = [] {
    std::vector<Parameter> seed;
    for (auto& row : DataContainer::BuiltInParameters())
      seed.push_back({std::move(row.GroupCode), std::move(row.Code), std::move(row.Value), std::move(row.Detail1), "", ""});
    return seed;
  }();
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
