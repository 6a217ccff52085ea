// Reading and checking a request (see Request.h).
#include "verify/Request.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "record/DayText.h"
#include "verify/Refusal.h"

namespace verify {
namespace {

using nlohmann::json;

json parse(const std::string& line) {
  // With exceptions turned off by the last argument, bad text comes back as a discarded value,
  // which the next test turns into a Refusal.
  json request = json::parse(line, nullptr, false);
  if (request.is_discarded()) throw Refusal("the request is not JSON");
  if (!request.is_object()) throw Refusal("the request is not a JSON object");
  return request;
}

std::string dayOf(const json& request) {
  const auto it = request.find("day");
  // The end test comes first because an iterator at the end must not be dereferenced.
  if (it == request.end() || !it->is_string()) throw Refusal("the request has no \"day\" text");
  std::string day = it->get<std::string>();
  if (!record::DayText::Parse(day)) throw Refusal("the request's day \"" + day + "\" is not a day (YYYY-MM-DD)");
  return day;
}

replays::Replay replayOf(const json& request) {
  const auto it = request.find("replay");
  if (it == request.end() || !it->is_object()) throw Refusal("the request has no \"replay\" object");
  try {
    // FromJson takes text, so the parsed object is written out again for it. Its ReplayError
    // becomes a Refusal so that Verifier::Answer passes the message on without a prefix.
    return replays::Replay::FromJson(it->dump(), "in the request");
  } catch (const replays::ReplayError& e) {
    throw Refusal(e.what());
  }
}

void check(const replays::Replay& replay, const std::string& day, const Limits& limits) {
  if (replay.rules != replays::Replay::kRules)
    throw Refusal("the replay was played by the rules of version " + std::to_string(replay.rules) +
                  "; this program plays version " + std::to_string(replays::Replay::kRules));
  if (replay.daily.empty()) throw Refusal("the replay is not a daily challenge attempt");
  if (replay.daily != day)
    throw Refusal("the replay is an attempt at the challenge of " + replay.daily + ", not of " + day);
  // A claim equal to the limit passes. PlayAgain steps for up to the claimed ticks plus a start
  // allowance, so this test bounds the length of a run.
  if (replay.ticks > limits.maxTicks)
    throw Refusal("the replay claims " + std::to_string(replay.ticks) + " ticks, over the limit of " +
                  std::to_string(limits.maxTicks));
}

}  // namespace

Request ReadRequest(const std::string& line, const Limits& limits) {
  const json request = parse(line);
  // Braced members are initialised left to right, so a bad day is reported before a bad replay.
  Request r{dayOf(request), replayOf(request)};
  check(r.replay, r.day, limits);
  return r;
}

}  // namespace verify
