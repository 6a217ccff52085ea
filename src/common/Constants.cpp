// The replaceable service address.
#include "common/Constants.h"

#include <utility>

#include "core/ProcessState.h"

namespace Constants {
namespace {
// The address sits in a function-local static, built on first use, so static initializers
// elsewhere can already call it.
std::string& address() {
  static std::string a = Common::DefaultApiServiceAddress;
  return a;
}
const bool registered = engine::ProcessState::Register([] { address() = Common::DefaultApiServiceAddress; });
}  // namespace

const std::string& Common::ApiServiceAddress() {
  (void)registered;
  // The reference stays valid, but its text changes with a later SetApiServiceAddress or reset.
  return address();
}

void Common::SetApiServiceAddress(std::string value) {
  while (!value.empty() && value.back() == '/') value.pop_back();
  address() = std::move(value);
}

}  // namespace Constants
