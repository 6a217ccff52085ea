// The parameter list and its look-up.
#include "data/Parameters.h"

#include <stdexcept>

#include "core/ProcessState.h"

namespace DataContainer {

std::vector<Parameter> Parameters::Values;

namespace {
// Runs during static initialisation, after Values above it has been constructed; the registered
// function empties the list.
const bool registered = engine::ProcessState::Register([] { Parameters::Values.clear(); });
}  // namespace

Parameter Parameters::Get(const std::string& groupCode, const std::string& code) {
  // The scan stops at the first match, so when a list is loaded twice the earlier records keep
  // winning. The result is a copy, unaffected by later appends.
  for (const Parameter& p : Values)
    if (p.GroupCode == groupCode && p.Code == code) return p;
  throw std::out_of_range("no parameter with group code \"" + groupCode + "\" and code \"" + code + "\" (" +
                          std::to_string(Values.size()) + " parameters loaded)");
}

}  // namespace DataContainer
