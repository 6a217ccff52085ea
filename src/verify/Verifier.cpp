// Answering a request (see Verifier.h).
#include "verify/Verifier.h"

#include <stdint.h>

#include <exception>

#include "replay/Replay.h"
#include "verify/Answer.h"
#include "verify/PlayAgain.h"
#include "verify/Refusal.h"
#include "verify/Request.h"

namespace verify {
namespace {

// Empty texts get a word of their own: "game over", 3, 5400 and an empty state give "game over,
// cleared 3, ticks 5400, state none".
std::string outcomeText(const std::string& outcome, int32_t cleared, uint64_t ticks, const std::string& state) {
  return (outcome.empty() ? std::string("no outcome") : outcome) + ", cleared " + std::to_string(cleared) + ", ticks " +
         std::to_string(ticks) + ", state " + (state.empty() ? std::string("none") : state);
}

// Fails with a Refusal unless the re-run came to exactly what the replay claims.
void confirm(const replays::Replay& claim, const Rerun& rerun) {
  if (!rerun.refusal.empty()) throw Refusal("the replay cannot be played: " + rerun.refusal);
  if (rerun.outcome == claim.outcome && rerun.cleared == claim.cleared && rerun.ticks == claim.ticks &&
      rerun.state == claim.state)
    return;
  // A run whose player never finished arrives as a default Rerun, so its half reads "no outcome,
  // cleared 0, ticks 0, state none".
  throw Refusal("the replay claims " + outcomeText(claim.outcome, claim.cleared, claim.ticks, claim.state) +
                "; played again it comes to " + outcomeText(rerun.outcome, rerun.cleared, rerun.ticks, rerun.state));
}

}  // namespace

Verifier::Verifier(Limits limits) : _limits(limits) { RegisterRulesTypes(); }

std::string Verifier::Answer(const RequestLine& line) const {
  try {
    // Tested before the text is parsed, so an overlong line costs no JSON work.
    if (line.overLimit)
      throw Refusal("the request is " + std::to_string(line.bytes) + " bytes, over the limit of " +
                    std::to_string(_limits.maxBytes));
    const Request request = ReadRequest(line.text, _limits);
    const Rerun rerun = PlayAgain(request.replay);
    confirm(request.replay, rerun);
    return Confirmed(rerun);
  } catch (const Refusal& e) {
    // This handler must stay ahead of the next one: a Refusal is also a std::exception and would
    // otherwise get the prefix meant for failed runs.
    return Refused(e.what());
  } catch (const std::exception& e) {
    // Reached, for example, when a screen cannot load or ScratchFolder cannot make its folder.
    return Refused(std::string("the replay could not be played again: ") + e.what());
  }
}

}  // namespace verify
