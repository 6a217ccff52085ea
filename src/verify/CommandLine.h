// verify::ParseCommandLine: gapstrike-verify's options.
//
//   gapstrike-verify [--assets DIR] [--max-bytes N] [--max-ticks N]
#pragma once
#include <optional>

#include "verify/Limits.h"

namespace verify {

// Reads the options into `limits` (and sets the assets folder). Returns the exit status when the
// program should end now (--help, or an option that is wrong, with its message on stderr).
std::optional<int> ParseCommandLine(int argc, char** argv, Limits& limits);

}  // namespace verify
