// A game parameter: a named text value (and three details) within a group, e.g. the gold and the
// price text of a shop package. Every field starts as the empty text.
#pragma once
#include <string>
#include <tuple>

#include "data/Base.h"
#include "data/JsonRecord.h"

namespace DataContainer {

class Parameter : public Base {
 public:
  Parameter() = default;
  Parameter(std::string groupCode, std::string code, std::string value, std::string detail1 = "",
            std::string detail2 = "", std::string detail3 = "")
      : GroupCode(std::move(groupCode)),
        Code(std::move(code)),
        Value(std::move(value)),
        Detail1(std::move(detail1)),
        Detail2(std::move(detail2)),
        Detail3(std::move(detail3)) {}

  std::string GroupCode;
  std::string Code;
  std::string Value;
  std::string Detail1;
  std::string Detail2;
  std::string Detail3;

  static auto Fields() {
    return std::make_tuple(Utils::Field{"GroupCode", &Parameter::GroupCode}, Utils::Field{"Code", &Parameter::Code},
                           Utils::Field{"Value", &Parameter::Value}, Utils::Field{"Detail1", &Parameter::Detail1},
                           Utils::Field{"Detail2", &Parameter::Detail2}, Utils::Field{"Detail3", &Parameter::Detail3});
  }
  friend bool operator==(const Parameter& a, const Parameter& b) {
    return a.GroupCode == b.GroupCode && a.Code == b.Code && a.Value == b.Value && a.Detail1 == b.Detail1 &&
           a.Detail2 == b.Detail2 && a.Detail3 == b.Detail3;
  }
};

}  // namespace DataContainer
