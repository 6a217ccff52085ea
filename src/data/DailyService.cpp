// The daily board's requests (see DailyService.h).
#include "data/DailyService.h"

#include <cctype>
#include <exception>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "common/Constants.h"
#include "net/HttpClient.h"
#include "record/DayText.h"

namespace Service {
namespace {
// A run id goes into a path: only letters, digits, '-' and '_' (the service makes no other).
bool plainId(const std::string& id) {
  if (id.empty() || id.size() > 64) return false;
  // The cast keeps bytes above 0x7F within the range std::isalnum accepts; a negative char would
  // be undefined behaviour.
  for (const char c : id)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_')) return false;
  return true;
}

// The first line of a refusal's text, at most one sentence long.
std::string firstLine(const std::string& body) {
  // Without a line break find gives npos, and substr then takes the whole body.
  std::string line = body.substr(0, body.find('\n'));
  // The limit counts bytes; the three bytes added are an ellipsis in UTF-8.
  if (line.size() > 160) line = line.substr(0, 160) + "\xE2\x80\xA6";
  return line;
}
}  // namespace

std::string DailyService::DayUrl(const std::string& day) {
  // The day becomes part of the path, so it is checked before the address is built. Callers turn
  // the exception into a refusal or drop the attempt.
  if (!record::DayText::Parse(day)) throw std::invalid_argument("\"" + day + "\" is not a day (YYYY-MM-DD)");
  return Constants::Common::ApiServiceAddress() + "/daily/" + day;
}

std::string DailyService::Reason(const engine::HttpError& error) {
  switch (error.Kind()) {
    case engine::HttpErrorKind::InvalidUrl: return "the service's address is not valid";
    // Only this kind carries on to the status checks below.
    case engine::HttpErrorKind::ErrorStatus: break;
    default: return "the service cannot be reached";
  }
  const long status = error.Status();
  if (status == 404) return "the service does not know it";
  if (status == 429 || status == 503) return "the service is busy";
  // 503 has already been answered as busy, so this covers the other server errors. What remains,
  // such as 400, shows the first line of the service's own text, or the bare status when the body
  // is empty.
  if (status >= 500) return "the service failed (" + std::to_string(status) + ")";
  const std::string said = firstLine(error.Body());
  return said.empty() ? "the service refused it (" + std::to_string(status) + ")" : said;
}

void DailyService::FetchBoard(const std::string& day, const std::optional<::Guid>& around, BoardDone done) {
  std::string url;
  try {
    url = DayUrl(day) + "/board" + (around ? "?around=" + around->ToString() : "");
  } catch (const std::exception& e) {
    // A bad day is reported before FetchBoard returns, so the caller must be ready for done to run
    // inside the call.
    return done(std::nullopt, e.what());
  }
  engine::HttpClient::Start({"GET", url, "", "application/json", std::nullopt},
                            [done = std::move(done)](const engine::HttpOutcome& outcome) {
                              if (outcome.Error) return done(std::nullopt, Reason(*outcome.Error));
                              try {
                                // An answer that Parse rejects ends as a refusal with the parser's
                                // message, just as a failed request does.
                                done(DailyBoard::Parse(outcome.Response.Body), "");
                              } catch (const std::exception& e) {
                                done(std::nullopt, e.what());
                              }
                            });
}

void DailyService::FetchRun(const std::string& day, const std::string& run, RunDone done) {
  std::string url;
  try {
    // Checked inside the try, so a bad id reaches done as a refusal and no request is started.
    if (!plainId(run)) throw std::invalid_argument("\"" + run + "\" is not a run's id");
    url = DayUrl(day) + "/runs/" + run;
  } catch (const std::exception& e) {
    return done("", e.what());
  }
  engine::HttpClient::Start({"GET", url, "", "application/json", std::nullopt},
                            [done = std::move(done)](const engine::HttpOutcome& outcome) {
                              if (outcome.Error) return done("", Reason(*outcome.Error));
                              // The replay is handed on as received, without a check that it is
                              // valid JSON; reading it is left to the caller.
                              done(outcome.Response.Body, "");
                            });
}

}  // namespace Service
