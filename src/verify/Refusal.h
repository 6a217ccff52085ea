// verify::Refusal: a request the verifier answers with ok false; the message is the one line that
// names what is wrong.
#pragma once
#include <stdexcept>

namespace verify {

class Refusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace verify
