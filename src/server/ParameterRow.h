// A game parameter as the service keeps it: a row of the parameter table, sent to the game in the
// record form its online mode reads.
#pragma once
#include <string>
#include <vector>

namespace server {

struct ParameterRow {
  std::string GroupCode;
  std::string Code;
  std::string Value;
  std::string Detail1;
  std::string Detail2;
  std::string Detail3;

  friend bool operator==(const ParameterRow&, const ParameterRow&) = default;

  // The rows a new database starts with: the game's built-in table (DataContainer::BuiltInParameters),
  // in its order.
  static const std::vector<ParameterRow>& Seed();
  // {"Items":[{"GroupCode":...,"Code":...,"Value":...,"Detail1":...,"Detail2":...,"Detail3":...}]}
  static std::string ListToJson(const std::vector<ParameterRow>& items);
};

}  // namespace server
