// verify::Limits: how much one request may ask of the verifier.
#pragma once
#include <cstddef>
#include <cstdint>

namespace verify {

struct Limits {
  std::size_t maxBytes = 262144;  // a request line's bytes, its line end not counted
  uint64_t maxTicks = 288000;     // a replay's claimed ticks: 20 minutes at 240 ticks a second
};

}  // namespace verify
