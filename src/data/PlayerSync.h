// The online mode's keeping of the profile. Every save first lands in the device's store, as the
// local copy of the last profile saved or loaded and as the pending save, then goes to the
// service through HttpClient, so no frame waits on the network. One save is on the wire at a
// time; a save that fails stays pending and is sent again with back-off (1 s, doubling up to
// 30 s), also at the next start before the boot's load; a newer save replaces an older pending
// one. A reply that carries another player's record is refused. The keys are the sync's own: the
// seven offline keys keep their meaning.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "record/Guid.h"

namespace Service {

class PlayerSync {
 public:
  static inline const std::string LocalCopyKey = "Service.Player.LocalCopy";  // the player record
  static inline const std::string PendingKey = "Service.Player.Pending";      // {"Method", "Record"}
  // The record last had from the service, with its revision: every write names that revision,
  // and a write the service refuses as based on an older one is merged three ways (ProfileMerge)
  // with the record it sends back, then sent again.
  static inline const std::string BaseKey = "Service.Player.Base";
  // The time-out of each request of the boot's load (the pending save, then the GET).
  static constexpr std::chrono::milliseconds BootTimeout{4000};

  // Keeps the current profile as the local copy and the pending save, and sends it unless a
  // save is on the wire already. `add`: the player is new to the service (POST); a pending add
  // stays an add when newer saves replace its record.
  static void Save(bool add);
  // Sends the pending save when its back-off has run out. The world's SaveRetries step calls it.
  static void Tick();
  // On quit: sends what is pending and waits at most `limit`; true when nothing stays pending.
  static bool Flush(std::chrono::milliseconds limit);
  static bool HasPending();
  // Forgets what the sync keeps of the player (local copy, last record from the service), when
  // the device takes another identifier. Nothing may be pending (it would be lost).
  static void ForgetPlayer();

  enum class LoadResult { FromService, FromLocalCopy, None };
  // The boot's load of the player `guid`: a pending save from an earlier run goes first; then the
  // service's record, else the local copy; `done` runs (on a later Poll) with where the profile
  // came from, the profile filled when not None.
  static void Load(const ::Guid& guid, const std::function<void(LoadResult)>& done);
};

}  // namespace Service
