// verify::Answer: the one line that answers a request, JSON, members in the order the contract
// writes them:
//
//   {"ok":true,"outcome":"game won","cleared":10,"ticks":18801,"state":"f88e163e84710f53"}
//   {"ok":false,"reason":"the replay is not a daily challenge attempt"}
#pragma once
#include <string>

#include "verify/PlayAgain.h"

namespace verify {

// The replay is confirmed: the score is the re-run's own.
std::string Confirmed(const Rerun& rerun);
std::string Refused(const std::string& reason);

}  // namespace verify
