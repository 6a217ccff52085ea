// The online mode's local copy and pending save (see PlayerSync.h).
#include "data/PlayerSync.h"

#include <fmt/format.h>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

#include "common/Constants.h"
#include "core/Log.h"
#include "core/ProcessState.h"
#include "data/JsonRecord.h"
#include "data/PlayerRecord.h"
#include "data/PlayerStatus.h"
#include "data/ProfileMerge.h"
#include "data/RetryBackOff.h"
#include "data/SaveRetries.h"
#include "net/Http.h"
#include "net/HttpClient.h"
#include "record/PlayerValues.h"
#include "store/KeyValueStore.h"

namespace Service {
namespace {
using engine::KeyValueStore;
using Json = Utils::JsonRecord::Json;

struct PendingSave {
  std::string method;  // "POST" for a player new to the service, else "PUT"
  std::string record;
  bool operator==(const PendingSave&) const = default;
};

struct Sync {
  std::optional<PendingSave> pending;
  std::optional<std::string> base;  // the record last had from the service; read from the store once
  bool onWire = false;
  RetryBackOff retry{std::chrono::milliseconds(1000), std::chrono::milliseconds(30000)};
};
Sync& sync() {
  static Sync s;
  return s;
}
const bool registered = engine::ProcessState::Register([] { sync() = Sync(); });

std::string urlFor(const std::string& method) {
  const std::string& base = Constants::Common::ApiServiceAddress();
  return method == "POST" ? fmt::format("{0}/{1}", base, "player")
                          : fmt::format("{0}/{1}/{2}", base, "player", "byguid");
}

// Store work of the sync never stops a save from going out: a store that cannot be written
// (read-only, failing) leaves the save in memory and says why in the log.
template <class F>
void inStore(const char* what, F&& work) {
  try {
    if (!KeyValueStore::IsReadOnly()) work();
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("Online profile: cannot ") + what + " in the store: " + e.what());
  }
}

void keepPending() {
  const Sync& s = sync();
  inStore("keep the pending save", [&] {
    KeyValueStore::Transaction([&] {
      if (!s.pending) return KeyValueStore::DeleteKey(PlayerSync::PendingKey);
      KeyValueStore::SetString(PlayerSync::LocalCopyKey, s.pending->record);
      KeyValueStore::SetString(PlayerSync::PendingKey, Utils::JsonRecord::Dump(Json{{"Method", s.pending->method},
                                                                                    {"Record", s.pending->record}}));
    });
  });
}

// The record this device last had from the service: the base of its next write and of a merge.
const std::optional<std::string>& base() {
  Sync& s = sync();
  if (!s.base) {
    try {
      s.base = KeyValueStore::GetString(PlayerSync::BaseKey);
    } catch (const std::exception& e) {
      engine::Log::Write(std::string("Online profile: the last record from the service cannot be read: ") + e.what());
      s.base = "";
    }
  }
  return s.base;
}

void keepBase(std::string record) {
  sync().base = record;
  inStore("keep the last record from the service", [&] { KeyValueStore::SetString(PlayerSync::BaseKey, record); });
}

std::optional<PlayerValues> valuesOf(const std::string& record) {
  if (record.empty()) return std::nullopt;
  try {
    return PlayerRecord::Read(record);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// What the service answered for the player `guid`; an answer for another player is refused.
PlayerValues replyFor(const ::Guid& guid, const std::string& reply) {
  if (reply.empty()) throw std::invalid_argument("empty reply");
  PlayerValues values = PlayerRecord::Read(reply);
  if (values.Guid != guid)
    throw std::invalid_argument("the reply is the record of another player (" + values.Guid.ToString().substr(0, 8) +
                                "-...), not of " + guid.ToString().substr(0, 8) + "-...");
  return values;
}

// The record to send: the pending one, based on the revision of the last record from the service.
std::string withBaseRevision(const std::string& record) {
  std::optional<PlayerValues> mine = valuesOf(record);
  std::optional<PlayerValues> last = valuesOf(base().value_or(""));
  if (!mine || !last || !last->Revision || last->Guid != mine->Guid) return record;
  mine->Revision = last->Revision;
  return PlayerRecord::Compose(*mine);
}

// Merges this device's latest profile with the service's `theirs` over the last record had from
// the service; the merge becomes the pending save (and the profile, once it is loaded).
void merge(const PlayerValues& theirs, const std::string& theirsText) {
  Sync& s = sync();
  const PlayerValues mine = PlayerRecord::Read(s.pending->record);
  const std::optional<PlayerValues> last = valuesOf(base().value_or(""));
  PlayerValues merged = ProfileMerge::Merge(last && last->Guid == mine.Guid ? *last : mine, mine, theirs);
  merged.Revision.reset();
  s.pending->record = PlayerRecord::Compose(merged);
  keepBase(theirsText);
  if (PlayerStatus::Loaded()) PlayerRecord::Set(merged);
  engine::Log::Write("The profile changed on another device too: both are merged (level " +
                     std::to_string(merged.Level) + ", gold " + std::to_string(merged.Gold) + ")");
}

std::optional<PendingSave> storedPending() {
  try {
    const Json j = Utils::JsonRecord::Parse(KeyValueStore::GetString(PlayerSync::PendingKey));
    return PendingSave{j.at("Method").get<std::string>(), j.at("Record").get<std::string>()};
  } catch (const std::exception&) {
    return std::nullopt;  // none, or not one the sync wrote
  }
}

// The record's "Guid" member, or the all-zero GUID.
::Guid guidOf(const std::string& record) {
  try {
    return Guid::Parse(Utils::JsonRecord::Parse(record).at("Guid").get<std::string>());
  } catch (const std::exception&) {
    return ::Guid();
  }
}

// `then` learns whether the pending save was accepted, once refusals that are merged have been
// sent again.
using Settled = std::function<void(bool)>;
void send(std::chrono::milliseconds timeout, const Settled& then = nullptr);

// True when a refusal was answered by sending again: an add the service has already (an earlier
// add arrived, its reply did not) becomes an update; an update based on an older revision is
// merged with the record the service sent.
bool answeredRefusal(const PendingSave& sent, const engine::HttpError& error) {
  Sync& s = sync();
  if (error.Kind() != engine::HttpErrorKind::ErrorStatus || error.Status() != 409 || !s.pending) return false;
  if (sent.method == "POST") {
    if (s.pending->method == "POST") s.pending->method = "PUT";
    return true;
  }
  try {
    merge(replyFor(guidOf(sent.record), error.Body()), error.Body());
    return true;
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("The service refused the save as based on an older record, and its record cannot "
                                   "be used: ") +
                       e.what());
    return false;
  }
}

// After an accepted save, the service's answer is the last record had from it (an answer that is
// not the player's record, from a service without revisions, leaves the record sent).
void keepAccepted(const PendingSave& sent, const std::string& reply) {
  std::optional<PlayerValues> answered = valuesOf(reply);
  keepBase(answered && answered->Guid == guidOf(sent.record) ? reply : sent.record);
}

void finish(const PendingSave& sent, const engine::HttpOutcome& outcome, std::chrono::milliseconds timeout,
            const Settled& then) {
  Sync& s = sync();
  s.onWire = false;
  const auto& error = outcome.Error;
  if (error && answeredRefusal(sent, *error)) {
    keepPending();
    return send(timeout, then);
  }
  if (error) {
    if (s.retry.Failed())
      engine::Log::Write(std::string("Saving the profile on the service failed (") + error->what() +
                         "); it is kept here and sent again");
    if (then) then(false);
    return;
  }
  if (s.retry.Succeeded()) engine::Log::Write("The profile is saved on the service again");
  keepAccepted(sent, outcome.Response.Body);
  if (s.pending == sent) {
    s.pending.reset();
    if (PlayerStatus::Notice() == ProfileNotice::Offline) PlayerStatus::Notice(ProfileNotice::None);
  } else if (s.pending && sent.method == "POST") {
    s.pending->method = "PUT";  // the player is on the service now
  }
  keepPending();
  if (s.pending) send(std::chrono::milliseconds(0));
  if (then) then(true);
}

// Sends the pending save (timeout 0: the default).
void send(std::chrono::milliseconds timeout, const Settled& then) {
  Sync& s = sync();
  if (!s.pending || s.onWire) return;
  s.onWire = true;
  const PendingSave sent = *s.pending;
  std::optional<std::chrono::milliseconds> t;
  if (timeout.count() > 0) t = timeout;
  engine::HttpClient::Start(
      {sent.method, urlFor(sent.method), withBaseRevision(sent.record), "application/json", t},
      [sent, timeout, then](const engine::HttpOutcome& outcome) { finish(sent, outcome, timeout, then); });
}

// The profile from the local copy when it is the player's; the result of the fall-back.
PlayerSync::LoadResult fromLocalCopy(const ::Guid& guid) {
  try {
    const std::string record = KeyValueStore::GetString(PlayerSync::LocalCopyKey);
    if (record.empty() || guidOf(record) != guid) return PlayerSync::LoadResult::None;
    PlayerRecord::Apply(record);
    return PlayerSync::LoadResult::FromLocalCopy;
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("Online profile: the local copy cannot be read: ") + e.what());
    return PlayerSync::LoadResult::None;
  }
}

// The loaded record, merged with the local copy: progress kept here that the service's record
// lacks (a record behind this device's) is kept and sent, never replaced silently.
void keepFromService(const PlayerValues& theirs, const std::string& theirsText) {
  std::optional<PlayerValues> mine = valuesOf(KeyValueStore::GetString(PlayerSync::LocalCopyKey));
  std::optional<PlayerValues> last = valuesOf(base().value_or(""));
  keepBase(theirsText);
  PlayerValues merged = theirs;
  if (mine && mine->Guid == theirs.Guid)
    merged = ProfileMerge::Merge(last && last->Guid == theirs.Guid ? *last : *mine, *mine, theirs);
  merged.Revision.reset();
  PlayerValues plain = theirs;
  plain.Revision.reset();
  PlayerRecord::Set(merged);
  const std::string record = PlayerRecord::Compose();
  inStore("keep the local copy", [&] { KeyValueStore::SetString(PlayerSync::LocalCopyKey, record); });
  if (record == PlayerRecord::Compose(plain)) return;
  engine::Log::Write("The service's record lacks progress kept on this device (level " + std::to_string(merged.Level) +
                     " here, " + std::to_string(theirs.Level) + " there): it is kept and sent");
  PlayerSync::Save(false);
}

void getFromService(const ::Guid& guid, const std::function<void(PlayerSync::LoadResult)>& done) {
  const std::string url =
      fmt::format("{0}/{1}/{2}/{3}", Constants::Common::ApiServiceAddress(), "player", "byguid", guid.ToString());
  engine::HttpClient::Start(
      {"GET", url, "", "application/json", PlayerSync::BootTimeout}, [guid, done](const engine::HttpOutcome& outcome) {
        try {
          if (outcome.Error) throw *outcome.Error;
          const PlayerValues theirs = replyFor(guid, outcome.Response.Body);
          keepFromService(theirs, outcome.Response.Body);
          return done(PlayerSync::LoadResult::FromService);
        } catch (const std::exception& e) {
          engine::Log::Write(std::string("Loading the profile from the service failed: ") + e.what());
        }
        done(fromLocalCopy(guid));
      });
}
}  // namespace

void PlayerSync::Save(bool add) {
  (void)registered;
  Sync& s = sync();
  const bool stillNew = add || (s.pending && s.pending->method == "POST");
  s.pending = PendingSave{stillNew ? "POST" : "PUT", PlayerRecord::Compose()};
  keepPending();
  SaveRetries::Begin();  // the world sends it again while it stays pending
  if (s.retry.Due()) send(std::chrono::milliseconds(0));
}

void PlayerSync::Tick() {
  if (sync().pending && sync().retry.Due()) send(std::chrono::milliseconds(0));
}

bool PlayerSync::Flush(std::chrono::milliseconds limit) {
  send(std::chrono::milliseconds(0));
  engine::HttpClient::Drain(limit);
  return !sync().pending;
}

bool PlayerSync::HasPending() { return sync().pending.has_value(); }

void PlayerSync::ForgetPlayer() {
  if (sync().pending) throw std::logic_error("PlayerSync::ForgetPlayer: a save is still pending");
  sync().base = "";
  KeyValueStore::Transaction([] {
    KeyValueStore::DeleteKey(LocalCopyKey);
    KeyValueStore::DeleteKey(BaseKey);
    KeyValueStore::DeleteKey(PendingKey);
  });
}

void PlayerSync::Load(const ::Guid& guid, const std::function<void(LoadResult)>& done) {
  Sync& s = sync();
  if (!s.pending) s.pending = storedPending();
  if (s.pending) SaveRetries::Begin();
  if (!s.pending || s.onWire) return getFromService(guid, done);
  send(BootTimeout, [guid, done](bool accepted) {
    if (accepted) return getFromService(guid, done);
    done(fromLocalCopy(guid));
  });
}

}  // namespace Service
