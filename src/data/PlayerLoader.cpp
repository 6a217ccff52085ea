// The boot's load of the profile (see PlayerLoader.h).
#include "data/PlayerLoader.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "common/Constants.h"
#include "core/Log.h"
#include "core/ProcessState.h"
#include "data/ConnectionType.h"
#include "data/Player.h"
#include "data/PlayerRecord.h"
#include "data/PlayerService.h"
#include "data/PlayerStatus.h"
#include "data/PlayerStore.h"
#include "data/PlayerSync.h"
#include "data/Variable.h"
#include "net/Http.h"
#include "net/HttpClient.h"
#include "record/Guid.h"
#include "store/KeyValueStore.h"

namespace Service {
namespace {
using DataContainer::PlayerStore;
using engine::KeyValueStore;

struct State {
  bool busy = false;
  bool failed = false;          // this load found no profile to play
  bool readOnlyLogged = false;  // one line per run says that nothing can be saved
};
State& state() {
  static State s;
  return s;
}
const bool registered = engine::ProcessState::Register([] { state() = State(); });

bool storeIsReadOnly() {
  try {
    return KeyValueStore::IsReadOnly();
  } catch (const std::exception&) {
    return false;  // a store that cannot be opened at all has been reported already
  }
}

// The profile counts as loaded only here, once the load has ended with a profile to play.
void finish() {
  if (PlayerStatus::Notice() == ProfileNotice::None && storeIsReadOnly()) PlayerStatus::Notice(ProfileNotice::ReadOnly);
  PlayerStatus::Loaded(!state().failed);
  state().busy = false;
}

void notLoaded(ProfileNotice notice) {
  state().failed = true;
  PlayerStatus::Notice(notice);
}

void loadOffline() {
  try {
    Player::Get(::Guid());
  } catch (const DataContainer::UnreadableProfile& e) {
    PlayerStatus::Notice(ProfileNotice::StoreUnreadable);
    // A registered player (a name is stored) stays registered, with every other value, under a
    // new identifier; the unreadable one is in the copy.
    if (e.Holds(PlayerStore::GuidKey) && !DataContainer::Player::Name().empty()) {
      DataContainer::Player::Guid(::Guid::NewGuid());
      if (!KeyValueStore::IsReadOnly()) PlayerStore::Write();
      engine::Log::Write("The stored identifier could not be read; the profile goes on under the new identifier " +
                         DataContainer::Player::Guid().ToString());
    }
  }
}

void loadOnline(const std::optional<::Guid>& stored) {
  if (!stored) {  // the only key to the account on the service
    PlayerStore::KeepCopy("\"" + PlayerStore::GuidKey + "\" cannot be read as a GUID");
    notLoaded(ProfileNotice::StoreUnreadable);
    return finish();
  }
  if (stored->IsEmpty()) return finish();
  DataContainer::Player::Guid(*stored);
  PlayerSync::Load(*stored, [](PlayerSync::LoadResult result) {
    if (result == PlayerSync::LoadResult::FromLocalCopy) PlayerStatus::Notice(ProfileNotice::Offline);
    if (result == PlayerSync::LoadResult::None) notLoaded(ProfileNotice::NotLoaded);
    finish();
  });
}
}  // namespace

void PlayerLoader::Start() {
  (void)registered;
  state().busy = true;
  state().failed = false;
  PlayerStatus::Loaded(false);  // nothing is saved and nothing is played until the load has ended
  PlayerStatus::Notice(ProfileNotice::None);
  try {
    if (KeyValueStore::IsReadOnly() && !state().readOnlyLogged) {
      engine::Log::Write("The data folder of " + KeyValueStore::FilePath().string() +
                         " is read-only: the profile is read, but progress cannot be saved there");
      state().readOnlyLogged = true;
    }
    if (!KeyValueStore::HasKey(PlayerStore::GuidKey)) {
      // No profile yet: the menu offers registration. Values stored without their identifier
      // are copied before registration can save over them.
      if (PlayerStore::HoldsAnyKey()) {
        PlayerStore::KeepCopy("profile values are stored without \"" + PlayerStore::GuidKey + "\"");
        PlayerStatus::Notice(ProfileNotice::StoreUnreadable);
      }
      return finish();
    }
    switch (Common::Variable::ConnectionType) {
      case ConnectionType::Online: return loadOnline(PlayerStore::StoredGuid());
      case ConnectionType::Offline: loadOffline(); break;
      case ConnectionType::Debug: Player::Get(::Guid()); break;
    }
  } catch (const std::exception& e) {
    engine::Log::Write(std::string("The profile could not be loaded: ") + e.what());
    notLoaded(ProfileNotice::NotLoaded);
  }
  finish();
}

bool PlayerLoader::Busy() { return state().busy; }

void PlayerLoader::StartFor(const ::Guid& guid, const std::function<void(const std::string& refusal)>& done) {
  auto refusal = [&]() -> std::string {
    if (Common::Variable::ConnectionType != ConnectionType::Online) return "transfer codes need the player service";
    if (state().busy) return "a saved game is still loading; try again in a moment";
    if (PlayerSync::HasPending()) return "this device's progress has not reached the service yet; try again online";
    if (storeIsReadOnly()) return "the game's data folder is read-only";
    return "";
  }();
  const std::string url =
      fmt::format("{0}/{1}/{2}/{3}", Constants::Common::ApiServiceAddress(), "player", "byguid", guid.ToString());
  if (!refusal.empty()) return done(refusal);
  engine::HttpClient::Start(
      {"GET", url, "", "application/json", PlayerSync::BootTimeout}, [guid, done](const engine::HttpOutcome& outcome) {
        if (outcome.Error) {
          const bool unknown =
              outcome.Error->Kind() == engine::HttpErrorKind::ErrorStatus && outcome.Error->Status() == 404;
          return done(unknown ? "the service has no player with this code" : "the service cannot be reached just now");
        }
        PlayerSync::ForgetPlayer();
        KeyValueStore::SetString(PlayerStore::GuidKey, guid.ToString());
        PlayerValues fresh;  // the start-up profile, under the new identifier, until its load
        fresh.Guid = guid;
        PlayerRecord::Set(fresh);
        engine::Log::Write("This device now plays the player " + guid.ToString().substr(0, 8) +
                           "-... of a transfer code");
        Start();
        done("");
      });
}

}  // namespace Service
