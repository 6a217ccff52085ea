// The boot's load of the profile (see PlayerLoader.h).
#include "data/PlayerLoader.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <string>

#include "core/Log.h"
#include "core/ProcessState.h"
#include "data/ConnectionType.h"
#include "data/Player.h"
#include "data/PlayerService.h"
#include "data/PlayerStatus.h"
#include "data/PlayerStore.h"
#include "data/PlayerSync.h"
#include "data/Variable.h"
#include "record/Guid.h"
#include "store/KeyValueStore.h"

namespace Service {
namespace {
using DataContainer::PlayerStore;
using engine::KeyValueStore;

struct State {
  bool busy = false;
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

void finish() {
  if (PlayerStatus::Notice() == ProfileNotice::None && storeIsReadOnly()) PlayerStatus::Notice(ProfileNotice::ReadOnly);
  state().busy = false;
}

void notLoaded(ProfileNotice notice) {
  PlayerStatus::Loaded(false);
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
  PlayerStatus::Loaded(true);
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

}  // namespace Service
