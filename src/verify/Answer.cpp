// The answer lines (see Answer.h).
#include "verify/Answer.h"

#include <nlohmann/json.hpp>

namespace verify {

std::string Confirmed(const Rerun& rerun) {
  nlohmann::ordered_json answer = {{"ok", true},
                                   {"outcome", rerun.outcome},
                                   {"cleared", rerun.cleared},
                                   {"ticks", rerun.ticks},
                                   {"state", rerun.state}};
  return answer.dump();
}

std::string Refused(const std::string& reason) {
  nlohmann::ordered_json answer = {{"ok", false}, {"reason", reason}};
  // A reason may quote the request's own bytes: replaced where they are not UTF-8, never thrown on.
  return answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace verify
