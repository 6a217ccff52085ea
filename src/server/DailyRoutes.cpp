// The daily challenge's routes of the player service: attempts go to the verifiers, then to the
// store; the boards and runs come from the store, a day's top from the board cache when it is
// fresh (answered on the connection's thread, with no hand-over).
//   POST /api/daily/{day}/runs      {"Guid":"...","Replay":{...}} -> {"Cleared","Ticks","Rank","Best","Total"}
//   GET  /api/daily/{day}/board     {"Day","Total","Entries":[...]} (top 100)
//   GET  /api/daily/{day}/board?around={guid}  {"Day","Total","Player","Entries":[...]}
//   GET  /api/daily/{day}/runs/{id} the replay's JSON
// No answer carries a player's GUID: entries are named by their name and run id.
#include <fmt/format.h>

#include <boost/beast/http/status.hpp>
#include <boost/beast/http/verb.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "record/DayText.h"
#include "record/Guid.h"
#include "server/ApiExchange.h"
#include "server/ApiServer.h"
#include "server/BoardCache.h"
#include "server/CappedBody.h"
#include "server/DailyBoard.h"
#include "server/PlayerDatabase.h"
#include "server/PlayerEntry.h"
#include "server/ScoreTree.h"
#include "server/TokenBuckets.h"
#include "server/VerifierPool.h"

namespace server {
namespace {

namespace http = boost::beast::http;
using nlohmann::json;

constexpr std::string_view kDaily = "/api/daily/";
constexpr int kTopEntries = 100;
constexpr int kNeighbours = 5;

json entryJson(const DailyEntry& e) {
  return {{"Rank", e.Rank}, {"Name", e.Name}, {"Cleared", e.Score.Cleared}, {"Ticks", e.Score.Ticks}, {"Run", e.Run}};
}

json entriesJson(const std::vector<DailyEntry>& entries) {
  json out = json::array();
  for (const DailyEntry& e : entries) out.push_back(entryJson(e));
  return out;
}

// Text in answers: a name that is not valid UTF-8 (none should be) is mended rather than failing.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The value of `name` in a query string ("a=1&around=..."), as it stands (a GUID needs no decoding).
std::optional<std::string_view> queryValue(std::string_view query, std::string_view name) {
  // Each turn cuts one pair and its '&' off the front. In "a=1&around=x" the first pair is "a=1",
  // 4 characters go and "around=x" is left. The last pair has no '&' after it, so the min keeps
  // the cut within the string.
  while (!query.empty()) {
    std::string_view pair = query.substr(0, query.find('&'));
    query.remove_prefix(std::min(query.size(), pair.size() + 1));
    // The '=' must follow the name directly, so "aroundx=1" does not match, and the size test
    // keeps the index in range. The first match wins; "around=" gives an empty value, which is not
    // the same as none.
    if (pair.starts_with(name) && pair.size() > name.size() && pair[name.size()] == '=')
      return pair.substr(name.size() + 1);
  }
  return std::nullopt;
}

// Accepts just the form DailyRunId writes, 16 digits zero-padded in lower case, so an id with
// upper-case digits is refused.
bool isRunId(std::string_view id) {
  return id.size() == 16 && id.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace

int64_t ApiServer::today() const { return _options.Daily.Today ? _options.Daily.Today() : record::DayText::Today(); }

// False leaves the exchange untouched for the caller to route. After true the caller must not
// finish it: that has been done here, or is done by the handler it went to, perhaps later on
// another thread.
bool ApiServer::handleDaily(const std::shared_ptr<Exchange>& exchange) {
  std::string_view path = exchange->path;
  if (!path.starts_with(kDaily)) return false;
  std::string_view rest = path.substr(kDaily.size());
  // For "/api/daily/2024-05-01/board" dayText becomes "2024-05-01" and rest "/board". With no
  // slash after the day, dayText takes everything and rest is empty, which matches no route.
  std::string_view dayText = rest.substr(0, rest.find('/'));
  rest.remove_prefix(dayText.size());
  std::optional<int64_t> day = record::DayText::Parse(dayText);
  bool get = exchange->method == http::verb::get, post = exchange->method == http::verb::post;
  bool known = (post && rest == "/runs") || (get && (rest == "/board" || rest.starts_with("/runs/")));
  // The route is judged before the day, so an unknown route gets 404 even when its day is
  // malformed too.
  if (!known) {
    exchange->Refuse(http::status::not_found, "no such route");
  } else if (!day) {
    exchange->Refuse(http::status::bad_request,
                     fmt::format("the day \"{}\" is not a date in the form YYYY-MM-DD", dayText.substr(0, 40)));
  } else if (post) {
    submitDaily(exchange, *day);
    return true;
  } else if (rest == "/board") {
    readBoard(exchange, *day);
    return true;
  } else {
    // 6 is the length of "/runs/"; what follows may be empty or hold further slashes, which
    // readRun's id check turns down.
    readRun(exchange, *day, std::string(rest.substr(6)));
    return true;
  }
  // Reached by the two refusals alone, since the handlers finish the exchange themselves.
  finish(*exchange);
  return true;
}

// Checks the body, takes a token from both limits, has a verifier replay the attempt and then
// stores it on a database thread. Every check that needs only the request comes before the tokens,
// so a malformed attempt uses up none of them.
void ApiServer::submitDaily(const std::shared_ptr<Exchange>& exchange, int64_t day) {
  Exchange& e = *exchange;
  auto refuse = [&](http::status status, std::string reason) {
    e.Refuse(status, std::move(reason));
    finish(e);
  };
  if (e.multipart) return refuse(http::status::bad_request, "the body is multipart form data, not a daily attempt");
  // Must come before the parse: past the cap the kept bytes are only the start of the body, and
  // would be reported as invalid JSON.
  if (!e.body.Whole())
    return refuse(http::status::payload_too_large, fmt::format("the body is over {} bytes", kMaxDailyBodyBytes));
  // With exceptions off, a syntax error comes back as a discarded value.
  json body = json::parse(e.body.kept, nullptr, false);
  if (body.is_discarded()) return refuse(http::status::bad_request, "the body is not valid JSON");
  if (!body.is_object()) return refuse(http::status::bad_request, "the body is not a JSON object");
  auto guid = body.find("Guid");
  if (guid == body.end() || !guid->is_string() || !Guid::IsCanonical(guid->get<std::string>()))
    return refuse(http::status::bad_request,
                  "the member \"Guid\" is not a GUID in the 36-character form (lower-case hexadecimal digits in "
                  "groups 8-4-4-4-12)");
  auto replay = body.find("Replay");
  if (replay == body.end() || !replay->is_object())
    return refuse(http::status::bad_request, "the member \"Replay\" is not a replay's JSON object");
  // Read once, so that the test and its message agree across midnight. If today is day 20000, days
  // 20000 and 19999 are open, while 19998 and 20001 are refused.
  int64_t now = today();
  if (day != now && day != now - 1)
    return refuse(http::status::bad_request,
                  fmt::format("the day {} is not open for submissions (today in UTC is {}; yesterday's stays open "
                              "a day more)",
                              record::DayText::Format(day), record::DayText::Format(now)));
  std::string player = guid->get<std::string>();
  // Take gives a wait when the bucket has no token to spare, and nothing when it took one.
  if (auto wait = _perAddress->Take(e.address)) {
    e.note = "submissions from this address are over their limit";
    e.RefuseFor(http::status::too_many_requests, *wait, "too many attempts from your address; try again later");
    return finish(e);
  }
  if (auto wait = _perPlayer->Take(player)) {
    // The address had already paid for this attempt; without the return, one player over the limit
    // would use up the allowance of others at the same address.
    _perAddress->Return(e.address);
    e.note = "the player's submissions are over their limit";
    e.RefuseFor(http::status::too_many_requests, *wait, "too many attempts for this player; try again later");
    return finish(e);
  }
  std::string dayText = record::DayText::Format(day);
  auto attempt = std::make_shared<DailyAttempt>();
  attempt->Day = day;
  attempt->Guid = player;
  // The replay has to be written out before the next statement moves it into the verifier's
  // request.
  attempt->Replay = dump(*replay);
  std::string request = dump(json{{"day", dayText}, {"replay", std::move(*replay)}});
  // The callback outlives this function, so it shares ownership of the exchange and the attempt
  // and uses none of the locals, the refuse helper included.
  bool queued = _verifiers->Submit(std::move(request), [this, exchange, attempt](Verdict&& verdict) {
    Exchange& e = *exchange;
    if (verdict.Outcome == Verdict::Kind::Refused) {
      e.Refuse(http::status::bad_request, verdict.Reason);
      return finishOnConnection(exchange);
    }
    // The reason goes into the note, while the client gets a general text and is asked to retry
    // after 1 second.
    if (verdict.Outcome == Verdict::Kind::Unavailable) {
      e.note = verdict.Reason;
      e.RefuseFor(http::status::service_unavailable, 1, "the attempt could not be checked now; try again later");
      return finishOnConnection(exchange);
    }
    // The score comes from the verifier's re-run; nothing the client may claim about its result is
    // read.
    attempt->Score = verdict.Score;
    attempt->Run = DailyRunId();
    attempt->SubmittedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    onDatabase(exchange, [this, attempt](Exchange& e) {
      DailyStanding standing = _store.SubmitDaily(*attempt);
      if (!standing.PlayerKnown) return e.Refuse(http::status::not_found, "no player has this GUID");
      // Forgetting comes after the write: done earlier, a read in between could keep the old board
      // under the new generation. An attempt that is not the best changes no entry, so the kept
      // answer stays valid.
      if (standing.Best) _boards->Forget(attempt->Day);
      e.Json(http::status::ok, dump(json{{"Cleared", attempt->Score.Cleared},
                                         {"Ticks", attempt->Score.Ticks},
                                         {"Rank", standing.Rank},
                                         {"Best", standing.Best},
                                         {"Total", standing.Total}}));
    });
  });
  // The attempt was never taken on, so both tokens go back. Once queued, an attempt keeps its
  // tokens spent whatever the verdict.
  if (!queued) {
    _perPlayer->Return(player);
    _perAddress->Return(e.address);
    e.note = "every verifier is busy and the queue is full";
    e.RefuseFor(http::status::service_unavailable, 1, "the service is busy checking attempts; try again later");
    finish(e);
  }
}

void ApiServer::readBoard(const std::shared_ptr<Exchange>& exchange, int64_t day) {
  std::string dayText = record::DayText::Format(day);
  std::optional<std::string_view> around = queryValue(exchange->query, "around");
  if (!around) {
    if (std::optional<std::string> kept = _boards->Find(day)) {
      exchange->Json(http::status::ok, std::move(*kept));
      return finish(*exchange);
    }
    // Taken before the store is read. If the read starts at generation 5 and a submission's Forget
    // makes it 6 meanwhile, Keep drops the answer, though this client still receives it.
    uint64_t generation = _boards->Generation();
    return onDatabase(exchange, [this, day, dayText, generation](Exchange& e) {
      DailyTop top = _store.DailyBoardTop(day, kTopEntries);
      std::string answer = dump(json{{"Day", dayText}, {"Total", top.Total}, {"Entries", entriesJson(top.Entries)}});
      _boards->Keep(day, answer, generation);
      e.Json(http::status::ok, std::move(answer));
    });
  }
  std::string guid(*around);
  if (!Guid::IsCanonical(guid)) {
    exchange->Refuse(http::status::bad_request,
                     "around= is not a GUID in the 36-character form (lower-case hexadecimal digits in groups "
                     "8-4-4-4-12)");
    return finish(*exchange);
  }
  // Shared by the immediate and the queued path; it holds its own copy of the day's text because
  // the queued one runs after this function has returned.
  auto answer = [dayText](Exchange& e, const DailyNeighbours& near) {
    e.Json(http::status::ok, dump(json{{"Day", dayText},
                                       {"Total", near.Total},
                                       {"Player", near.Player ? entryJson(*near.Player) : json(nullptr)},
                                       {"Entries", entriesJson(near.Entries)}}));
  };
  // At once when the store can (as the player read), else on a database thread.
  bool answered = true;
  // The lambda works on locals by reference, so it must have run by the time Call returns. If the
  // store throws, the assignment is skipped and answered stays true, so the read is not tried
  // again on a database thread.
  exchange->Call([&](Exchange& e) {
    DailyNeighbours near;
    answered = _store.TryDailyBoardAround(day, guid, kNeighbours, near);
    if (answered) answer(e, near);
  });
  if (answered) return finish(*exchange);
  onDatabase(exchange,
             [this, day, guid, answer](Exchange& e) { answer(e, _store.DailyBoardAround(day, guid, kNeighbours)); });
}

void ApiServer::readRun(const std::shared_ptr<Exchange>& exchange, int64_t day, const std::string& run) {
  // A malformed id gets the same answer as an unknown one, without a database read.
  if (!isRunId(run)) {
    exchange->Refuse(http::status::not_found, "no run has this id on that day");
    return finish(*exchange);
  }
  onDatabase(exchange, [this, day, run](Exchange& e) {
    std::optional<std::string> replay = _store.DailyReplay(day, run);
    if (!replay) return e.Refuse(http::status::not_found, "no run has this id on that day");
    // The stored text is sent as it is; submitDaily wrote it out from parsed JSON.
    e.Json(http::status::ok, std::move(*replay));
  });
}

}  // namespace server
