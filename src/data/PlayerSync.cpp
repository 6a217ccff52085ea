// The online mode's local copy and pending save (see PlayerSync.h).
#include "data/PlayerSync.h"

#include <fmt/format.h>
#include <algorithm>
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
#include "net/Http.h"
#include "net/HttpClient.h"
#include "store/KeyValueStore.h"

namespace Service {
namespace {
using engine::KeyValueStore;
using Clock = std::chrono::steady_clock;
using Json = Utils::JsonRecord::Json;

constexpr std::chrono::milliseconds kFirstBackOff{1000};
constexpr std::chrono::milliseconds kLongestBackOff{30000};

struct PendingSave {
  std::string method;  // "POST" for a player new to the service, else "PUT"
  std::string record;
  bool operator==(const PendingSave&) const = default;
};

struct Sync {
  std::optional<PendingSave> pending;
  bool onWire = false;
  bool failing = false;  // the last attempt failed (logged once per run of failures)
  std::chrono::milliseconds backOff{0};
  Clock::time_point nextTry{};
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

void send(std::chrono::milliseconds timeout, const std::function<void(bool)>& then = nullptr);

void finish(const PendingSave& sent, const engine::HttpOutcome& outcome) {
  Sync& s = sync();
  s.onWire = false;
  const auto& error = outcome.Error;
  if (error && sent.method == "POST" && error->Kind() == engine::HttpErrorKind::ErrorStatus && error->Status() == 409) {
    // The service has the player already (an earlier add arrived, its reply did not): update.
    if (s.pending && s.pending->method == "POST") s.pending->method = "PUT";
    keepPending();
    return send(std::chrono::milliseconds(0));
  }
  if (error) {
    if (!s.failing)
      engine::Log::Write(std::string("Saving the profile on the service failed (") + error->what() +
                         "); it is kept here and sent again");
    s.failing = true;
    s.backOff = std::clamp(s.backOff * 2, kFirstBackOff, kLongestBackOff);
    s.nextTry = Clock::now() + s.backOff;
    return;
  }
  if (s.failing) engine::Log::Write("The profile is saved on the service again");
  s.failing = false;
  s.backOff = std::chrono::milliseconds(0);
  if (s.pending == sent) {
    s.pending.reset();
    if (PlayerStatus::Notice() == ProfileNotice::Offline) PlayerStatus::Notice(ProfileNotice::None);
  } else if (s.pending && sent.method == "POST") {
    s.pending->method = "PUT";  // the player is on the service now
  }
  keepPending();
  if (s.pending) send(std::chrono::milliseconds(0));
}

// Sends the pending save (timeout 0: the default); `then` learns whether it was accepted.
void send(std::chrono::milliseconds timeout, const std::function<void(bool)>& then) {
  Sync& s = sync();
  if (!s.pending || s.onWire) return;
  s.onWire = true;
  const PendingSave sent = *s.pending;
  std::optional<std::chrono::milliseconds> t;
  if (timeout.count() > 0) t = timeout;
  engine::HttpClient::Start({sent.method, urlFor(sent.method), sent.record, "application/json", t},
                            [sent, then](const engine::HttpOutcome& outcome) {
                              finish(sent, outcome);
                              if (then) then(!outcome.Error);
                            });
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

void getFromService(const ::Guid& guid, const std::function<void(PlayerSync::LoadResult)>& done) {
  const std::string url =
      fmt::format("{0}/{1}/{2}/{3}", Constants::Common::ApiServiceAddress(), "player", "byguid", guid.ToString());
  engine::HttpClient::Start(
      {"GET", url, "", "application/json", PlayerSync::BootTimeout}, [guid, done](const engine::HttpOutcome& outcome) {
        try {
          if (outcome.Error) throw *outcome.Error;
          if (outcome.Response.Body.empty()) throw std::invalid_argument("empty reply");
          PlayerRecord::Apply(outcome.Response.Body);
          const std::string record = PlayerRecord::Compose();
          inStore("keep the local copy", [&] { KeyValueStore::SetString(PlayerSync::LocalCopyKey, record); });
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
  if (Clock::now() >= s.nextTry) send(std::chrono::milliseconds(0));
}

void PlayerSync::Tick() {
  if (sync().pending && Clock::now() >= sync().nextTry) send(std::chrono::milliseconds(0));
}

bool PlayerSync::Flush(std::chrono::milliseconds limit) {
  send(std::chrono::milliseconds(0));
  engine::HttpClient::Drain(limit);
  return !sync().pending;
}

bool PlayerSync::HasPending() { return sync().pending.has_value(); }

void PlayerSync::Load(const ::Guid& guid, std::function<void(LoadResult)> done) {
  Sync& s = sync();
  if (!s.pending) s.pending = storedPending();
  if (!s.pending || s.onWire) return getFromService(guid, std::move(done));
  send(BootTimeout, [guid, done](bool accepted) {
    if (accepted) return getFromService(guid, done);
    done(fromLocalCopy(guid));
  });
}

}  // namespace Service
