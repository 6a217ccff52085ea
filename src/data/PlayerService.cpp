// The player service's three connection modes.
#include "data/PlayerService.h"

#include <fmt/format.h>
#include <optional>
#include <string>

#include "common/Constants.h"
#include "core/Log.h"
#include "data/ConnectionType.h"
#include "data/Player.h"
#include "data/PlayerRecord.h"
#include "data/PlayerStatus.h"
#include "data/PlayerStore.h"
#include "data/PlayerStoreSaver.h"
#include "data/PlayerSync.h"
#include "data/Variable.h"
#include "net/Http.h"

namespace Service {

// Goes through the same PlayerRecord::Apply as a reply of the service, so it must stay a valid
// record. Its "Guid" is the same text as DebugGuid in the header; change both together.
const std::string_view Player::DebugRecord = R"({
  "Gold": 1442,
  "Guid": "d3b06a52-1c8e-4f4e-9a5b-7f21c0de0042",
  "Level": 45,
  "Name": "Debug",
  "NextRewardTime": "0001 - 01 - 01T00: 00:00",
  "OwnedWeapons": [ "A001" ],
  "SelectedWeapon": "A001"
})";

namespace {
constexpr const char* kJson = "application/json";

// The store write; one the store refuses is kept and tried again.
void writeStore() { PlayerStoreSaver::Save(); }
}  // namespace

void Player::Get(const ::Guid& guid) {
  std::string record;
  switch (Common::Variable::ConnectionType) {
    case ConnectionType::Debug: record = DebugRecord; break;
    case ConnectionType::Offline: DataContainer::PlayerStore::Read(); break;
    case ConnectionType::Online: {
      auto url =
          fmt::format("{0}/{1}/{2}/{3}", Constants::Common::ApiServiceAddress(), "player", "byguid", guid.ToString());
      record = engine::Http::Send({"GET", url, "", kJson, std::nullopt}).Body;
      break;
    }
  }
  if (record.empty()) return;
  PlayerRecord::Apply(record);
}

void Player::Add() {
  if (!PlayerStatus::Loaded()) return;  // a load still running or failed would be saved over
  switch (Common::Variable::ConnectionType) {
    case ConnectionType::Online: PlayerSync::Save(true); break;
    case ConnectionType::Offline:
    case ConnectionType::Debug: writeStore(); break;
  }
}

void Player::Update() {
  const std::string url = fmt::format("{0}/{1}/{2}", Constants::Common::ApiServiceAddress(), "player", "byguid");
  engine::Http::CheckUrl(url);
  // A profile that is still loading or could not be loaded is not saved: it would replace the
  // stored or the service's record with less.
  if (!PlayerStatus::Loaded()) return;
  switch (Common::Variable::ConnectionType) {
    case ConnectionType::Online:
      // The service knows only registered players, and the menu saves before registration: an
      // unregistered profile has nothing to update there, so it is not sent (and does not fail).
      if (DataContainer::Player::Guid().IsEmpty()) {
        engine::Log::Write("Player not registered yet: nothing to save on the service");
        break;
      }
      PlayerSync::Save(false);
      break;
    case ConnectionType::Offline:
    case ConnectionType::Debug: writeStore(); break;
  }
}

}  // namespace Service
