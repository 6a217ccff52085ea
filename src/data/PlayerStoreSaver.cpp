// The offline saves of the profile and their retries (see PlayerStoreSaver.h).
#include "data/PlayerStoreSaver.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <map>
#include <string>
#include <thread>

#include "core/Log.h"
#include "core/ProcessState.h"
#include "data/PlayerStatus.h"
#include "data/PlayerStore.h"
#include "data/SaveRetries.h"
#include "store/KeyValueStore.h"

namespace Service {
namespace {
using Clock = std::chrono::steady_clock;
using engine::StoreError;

// What waits to be written: the profile, and audio settings by key.
struct Kept {
  bool profile = false;
  std::map<std::string, int32_t> settings;
  bool pending = false;  // something is kept after a refused write
  std::string reason;
  std::chrono::milliseconds pause{0};
  Clock::time_point nextTry{};
  ProfileNotice noticeBefore = ProfileNotice::None;  // shown again once the save lands
};
Kept& kept() {
  static Kept k;
  return k;
}
const bool registered = engine::ProcessState::Register([] { kept() = Kept(); });

std::string reasonFor(const StoreError& e) {
  switch (e.WhatKind()) {
    case StoreError::Kind::Locked: return "another program is using the saved game";
    case StoreError::Kind::Full: return "the disk is full";
    case StoreError::Kind::Other: break;
  }
  return "the saved game cannot be written";
}

// Keeps the profile to be written again; a refused retry waits twice as long as the last one.
void keep(const std::string& reason, const std::string& detail, bool retry) {
  Kept& k = kept();
  if (!k.pending || k.reason != reason)
    engine::Log::Write("Saving the profile failed (" + detail + "); it is kept and saved again");
  if (!k.pending && PlayerStatus::Notice() != ProfileNotice::NotSaved) k.noticeBefore = PlayerStatus::Notice();
  k.pending = true;
  k.reason = reason;
  k.pause = std::clamp(retry ? k.pause * 2 : k.pause, PlayerStoreSaver::FirstRetry, PlayerStoreSaver::LongestRetry);
  k.nextTry = Clock::now() + k.pause;
  PlayerStatus::Notice(ProfileNotice::NotSaved);
  SaveRetries::Begin();
}

void landed() {
  Kept& k = kept();
  if (k.pending) {
    engine::Log::Write("The profile is saved again");
    if (PlayerStatus::Notice() == ProfileNotice::NotSaved) PlayerStatus::Notice(k.noticeBefore);
  }
  k = Kept();
}

// One try of everything kept; true when it landed.
bool tryWrite(bool retry) {
  try {
    const Kept& k = kept();
    if (!engine::KeyValueStore::IsReadOnly())
      engine::KeyValueStore::Transaction([&] {
        if (k.profile) DataContainer::PlayerStore::Write();
        for (const auto& [key, value] : k.settings) engine::KeyValueStore::SetInt(key, value);
      });
    landed();
    return true;
  } catch (const StoreError& e) {
    keep(reasonFor(e), e.what(), retry);
  } catch (const std::exception& e) {
    keep("the saved game cannot be written", e.what(), retry);
  }
  return false;
}
}  // namespace

void PlayerStoreSaver::Save() {
  (void)registered;
  kept().profile = true;
  tryWrite(false);
}

void PlayerStoreSaver::SaveSetting(const std::string& key, int32_t value) {
  kept().settings[key] = value;
  tryWrite(false);
}

void PlayerStoreSaver::Tick() {
  if (kept().pending && Clock::now() >= kept().nextTry) tryWrite(true);
}

bool PlayerStoreSaver::Flush(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (kept().pending && !tryWrite(true) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return !kept().pending;
}

bool PlayerStoreSaver::HasPending() { return kept().pending; }

const std::string& PlayerStoreSaver::Reason() { return kept().reason; }

}  // namespace Service
