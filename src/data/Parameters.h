// The process-wide list of game parameters, filled at boot by Service::Parameter::Get and looked
// up by group and code. Records are only ever appended.
#pragma once
#include <string>
#include <vector>

#include "data/Parameter.h"

namespace DataContainer {

class Parameters {
 public:
  static std::vector<Parameter> Values;

  // The first record, in list order, whose GroupCode and Code equal the arguments exactly (case
  // included). Fails with std::out_of_range naming both when none matches.
  static Parameter Get(const std::string& groupCode, const std::string& code);
};

}  // namespace DataContainer
