// verify::Request: one request to verify a daily challenge attempt, read from its line:
//
//   {"day":"2027-01-02","replay":{ ...the replay's JSON object... }}
//
// Reading it checks everything that needs no play: the JSON, the replay (Replay::FromJson), its
// rules version, that it is an attempt at that day's challenge, and its claimed ticks against the
// limit.
#pragma once
#include <string>

#include "replay/Replay.h"
#include "verify/Limits.h"

namespace verify {

struct Request {
  std::string day;
  replays::Replay replay;
};

// Fails with a Refusal naming the first thing wrong.
Request ReadRequest(const std::string& line, const Limits& limits);

}  // namespace verify
