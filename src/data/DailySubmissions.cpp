// The daily attempts kept and sent to the service (see DailySubmissions.h).
#include "data/DailySubmissions.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "core/ProcessState.h"
#include "data/ConnectionType.h"
#include "data/DailyService.h"
#include "data/JsonRecord.h"
#include "data/RetryBackOff.h"
#include "data/SaveRetries.h"
#include "data/Variable.h"
#include "net/Http.h"
#include "net/HttpClient.h"
#include "record/DayText.h"
#include "store/KeyValueStore.h"

namespace Service {
namespace {
using engine::KeyValueStore;
using Json = Utils::JsonRecord::Json;

struct Attempt {
  std::string day, guid;
  Json replay;
  uint64_t id = 0;  // this run's count of attempts, to know which answer is whose

  // A replay without the field counts as zero levels cleared.
  int32_t cleared() const { return replay.value("cleared", 0); }
  uint64_t ticks() const { return replay.value("ticks", uint64_t{0}); }
  // The service's order of two attempts: more levels cleared, then fewer ticks.
  bool betterThan(const Attempt& other) const {
    // 12 levels in 9000 ticks beat 11 levels in 5000. Two equal attempts are neither better than
    // the other, so Submit keeps the one already waiting.
    return cleared() != other.cleared() ? cleared() > other.cleared() : ticks() < other.ticks();
  }
};

// The state shared by all functions here. onWire allows one request at a time, and lastId ties
// `last` to the attempt whose answer it reports. Ids start at 1, so the initial lastId of 0
// matches no attempt.
struct Queue {
  std::vector<Attempt> pending;
  bool read = false;  // the store's pending attempts read
  bool onWire = false;
  RetryBackOff retry{std::chrono::milliseconds(2000), std::chrono::milliseconds(60000)};
  uint64_t nextId = 1, lastId = 0;
  DailyResult last;
};
Queue& queue() {
  static Queue q;
  return q;
}
// The registered function replaces the whole queue, which also clears `read`, so the next use
// loads the store again.
const bool registered = engine::ProcessState::Register([] { queue() = Queue(); });

bool online() { return Common::Variable::ConnectionType == ConnectionType::Online; }

// Writes the whole pending list over the stored one, or deletes the key when nothing is pending.
// With a read-only store the attempts stay in memory alone. A store error is logged and goes no
// further, so sending continues.
void keep() {
  Json stored = Json::array();
  for (const Attempt& a : queue().pending)
    stored.push_back(Json{{"Day", a.day}, {"Guid", a.guid}, {"Replay", a.replay}});
  try {
    if (KeyValueStore::IsReadOnly()) return;
    if (stored.empty()) return KeyValueStore::DeleteKey(DailySubmissions::PendingKey);
    KeyValueStore::SetString(DailySubmissions::PendingKey, Utils::JsonRecord::Dump(stored));
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("Daily attempts: cannot keep them in the store: ") + e.what());
  }
}

void readStored() {
  Queue& q = queue();
  if (q.read) return;
  // Set before reading, so a store that fails is not read again on every call.
  q.read = true;
  try {
    if (!KeyValueStore::HasKey(DailySubmissions::PendingKey)) return;
    // Ids are not stored; each attempt gets a new one for this run.
    for (const Json& a : Utils::JsonRecord::Parse(KeyValueStore::GetString(DailySubmissions::PendingKey)))
      q.pending.push_back(
          {a.at("Day").get<std::string>(), a.at("Guid").get<std::string>(), a.at("Replay"), q.nextId++});
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("Daily attempts: the kept ones cannot be read and are dropped: ") + e.what());
    // One unreadable entry drops the entire list, including entries already read, and keep then
    // removes the stored text too.
    q.pending.clear();
    keep();
  }
}

void settle(uint64_t id, DailyResult::Status state, const std::string& reason) {
  Queue& q = queue();
  // Answers for older attempts must not overwrite the result of the latest one.
  if (id != q.lastId) return;
  q.last.State = state;
  q.last.Reason = reason;
}

void drop(uint64_t id) {
  auto& p = queue().pending;
  // Matches by id because the list may have changed while the request was out; an attempt already
  // replaced simply isn't found.
  p.erase(std::remove_if(p.begin(), p.end(), [id](const Attempt& a) { return a.id == id; }), p.end());
  keep();
}

// The service takes a day's attempts on that day and the next (UTC).
void dropPastTheirDay() {
  // If today is day 20000, attempts of 19999 stay and those of 19998 go. A day that cannot be
  // parsed is dropped as well.
  const int64_t firstOpen = record::DayText::Today() - 1;
  // Loops over a copy, because drop erases from the pending list.
  for (const Attempt& a : std::vector<Attempt>(queue().pending)) {
    const std::optional<int64_t> day = record::DayText::Parse(a.day);
    if (day && *day >= firstOpen) continue;
    engine::Log::Write("The daily attempt of " + a.day + " was never sent and its day is over: it is dropped");
    settle(a.id, DailyResult::Status::Refused, "its day is over");
    drop(a.id);
  }
}

// A refusal that no later try can change: the attempt itself is wrong for the service.
bool refusedForGood(const engine::HttpError& error) {
  const long status = error.Status();
  // 400 drops the attempt, while 404, 408, 429 and all 5xx leave it queued for another try.
  return error.Kind() == engine::HttpErrorKind::ErrorStatus && status >= 400 && status < 500 && status != 404 &&
         status != 408 && status != 429;
}

void send();

void accepted(const Attempt& sent, const std::string& answer) {
  Queue& q = queue();
  if (q.retry.Succeeded()) engine::Log::Write("Daily attempts are sent to the service again");
  // Dropped before the answer is parsed, so an unreadable answer cannot cause the same attempt to
  // be sent again.
  drop(sent.id);
  DailyResult& last = q.last;
  try {
    const Json j = Utils::JsonRecord::Parse(answer);
    engine::Log::Write("The daily attempt of " + sent.day + " is counted: rank " +
                       std::to_string(j.at("Rank").get<int32_t>()) + " of " +
                       std::to_string(j.at("Total").get<int64_t>()));
    // Comes after the log line, so attempts kept from earlier runs are logged too but leave `last`
    // alone.
    if (sent.id != q.lastId) return;
    last.Rank = j.at("Rank").get<int32_t>();
    last.Total = j.at("Total").get<int64_t>();
    last.Best = j.value("Best", false);
    settle(sent.id, DailyResult::Status::Accepted, "");
  } catch (const std::exception& e) {
    engine::Log::Write("The daily attempt of " + sent.day + " was taken; its answer cannot be read: " + e.what());
    settle(sent.id, DailyResult::Status::Accepted, "");
  }
}

void finish(const Attempt& sent, const engine::HttpOutcome& outcome) {
  Queue& q = queue();
  // Must be cleared first: the send calls below return at once while it is set.
  q.onWire = false;
  if (!outcome.Error) {
    accepted(sent, outcome.Response.Body);
    return send();
  }
  const std::string reason = DailyService::Reason(*outcome.Error);
  if (refusedForGood(*outcome.Error)) {
    engine::Log::Write("The daily attempt of " + sent.day + " was refused by the service (" + reason + "): dropped");
    settle(sent.id, DailyResult::Status::Refused, reason);
    drop(sent.id);
    return send();
  }
  if (q.retry.Failed())
    engine::Log::Write("Sending the daily attempt of " + sent.day + " failed (" + outcome.Error->what() +
                       "); it is kept and sent again");
  // The attempt stays at the front of the list and no new send starts here; Tick sends it once the
  // back-off is due.
  settle(sent.id, DailyResult::Status::Waiting, reason);
}

// Starts at most one request, for the oldest pending attempt. finish calls it again after an
// acceptance or a final refusal, so the list empties one by one.
void send() {
  Queue& q = queue();
  if (!online() || q.onWire) return;
  dropPastTheirDay();
  if (q.pending.empty()) return;
  // A copy, since Submit may erase the queued attempt before its answer arrives; the callback
  // holds its own copy as well.
  const Attempt sent = q.pending.front();
  std::string url;
  try {
    url = DailyService::DayUrl(sent.day) + "/runs";
  } catch (const std::exception& e) {
    engine::Log::Write("The daily attempt kept for \"" + sent.day + "\" names no day: dropped");
    drop(sent.id);
    return send();
  }
  q.onWire = true;
  // Shows a kept attempt as on its way again when it is retried.
  if (sent.id == q.lastId && q.last.State == DailyResult::Status::Waiting) q.last.State = DailyResult::Status::Sending;
  const Json body{{"Guid", sent.guid}, {"Replay", sent.replay}};
  engine::HttpClient::Start(
      {"POST", url, Utils::JsonRecord::Dump(body), "application/json", DailySubmissions::kSendTimeout},
      [sent](const engine::HttpOutcome& outcome) { finish(sent, outcome); });
}
}  // namespace

void DailySubmissions::Submit(const std::string& day, const ::Guid& guid, const std::string& replay) {
  (void)registered;
  Queue& q = queue();
  // The stored attempts must be loaded before keep runs, or it would overwrite them with the new
  // one alone.
  readStored();
  q.last = DailyResult();
  q.last.State = DailyResult::Status::Sending;
  q.last.Day = day;
  Attempt attempt{day, guid.ToString(), Json(), q.nextId++};
  try {
    attempt.replay = Utils::JsonRecord::Parse(replay);
  } catch (const std::exception& e) {
    q.last.State = DailyResult::Status::Refused;
    q.last.Reason = "its replay cannot be read";
    return engine::Log::Write(std::string("The daily attempt's replay cannot be read: ") + e.what());
  }
  q.last.Cleared = attempt.cleared();
  q.last.Ticks = attempt.ticks();
  if (guid.IsEmpty()) {
    q.last.State = DailyResult::Status::Refused;
    q.last.Reason = "no player is registered here";
    return;
  }
  auto same = std::find_if(q.pending.begin(), q.pending.end(),
                           [&](const Attempt& a) { return a.day == attempt.day && a.guid == attempt.guid; });
  if (same != q.pending.end() && !attempt.betterThan(*same)) {
    // The new attempt is not queued; `last` keeps its own levels and ticks but follows the answer
    // to the better or equal one.
    q.lastId = same->id;  // its answer is the rank this attempt shares
  } else {
    // The replaced attempt may already be on the wire. Its answer then no longer matches lastId,
    // and drop finds nothing to remove.
    if (same != q.pending.end()) q.pending.erase(same);
    q.pending.push_back(attempt);
    q.lastId = attempt.id;
    keep();
  }
  SaveRetries::Begin();
  if (!online()) {
    q.last.State = DailyResult::Status::Waiting;
    q.last.Reason = "the board needs the online mode";
    return;
  }
  q.retry.TryNow();  // a new attempt is a new chance
  send();            // after the attempt on the wire, when one is
}

void DailySubmissions::SendPending() {
  readStored();
  if (queue().pending.empty()) return;
  SaveRetries::Begin();
  send();
}

void DailySubmissions::Tick() {
  // Does not read the store itself, so kept attempts count only once another call has loaded them.
  if (!queue().pending.empty() && queue().retry.Due()) send();
}

bool DailySubmissions::Flush(std::chrono::milliseconds limit) {
  readStored();
  queue().retry.TryNow();
  send();
  engine::HttpClient::Drain(limit);
  // Offline, send does nothing, so this is true only if nothing was kept.
  return queue().pending.empty();
}

bool DailySubmissions::HasPending() {
  readStored();
  return !queue().pending.empty();
}

// Refers to the live result, which later answers and the next Submit change; copy it to keep a
// snapshot.
const DailyResult& DailySubmissions::Last() { return queue().last; }

}  // namespace Service
