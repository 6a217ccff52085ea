// The daily attempts sent to the player service (POST /api/daily/<day>/runs with the player's
// identifier and the attempt's replay). An attempt is first kept in the store as a pending
// submission, then sent without holding a frame; one the service cannot take now (no service in
// the offline mode, no network, 5xx, 429, a player the service does not know yet) stays pending
// and goes again with back-off, also at the next start. The service takes an attempt up to a
// day after its date: one older than that, or one the service refuses (400), is dropped with a
// line in the log. Of a day's attempts of one player only the best waits (more levels cleared,
// then fewer ticks): the service keeps only each player's best anyway.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

#include "record/Guid.h"

namespace Service {

// What became of the latest attempt submitted in this run.
struct DailyResult {
  enum class Status {
    None,      // no attempt submitted yet
    Sending,   // on its way
    Accepted,  // counted: Rank, Total and Best are the service's
    Waiting,   // kept and sent later; Reason says why it is not sent yet
    Refused,   // dropped: Reason is the service's
  };
  Status State = Status::None;
  std::string Day;
  int32_t Cleared = 0;  // the attempt's own claim
  uint64_t Ticks = 0;
  int32_t Rank = 0;  // of the player's best of the day, after this attempt
  int64_t Total = 0;
  bool Best = false;  // this attempt is the player's best of the day
  std::string Reason;
};

class DailySubmissions {
 public:
  static inline const std::string PendingKey = "Service.Daily.Pending";  // [{"Day","Guid","Replay"}]
  static constexpr std::chrono::milliseconds kSendTimeout{60000};        // the service plays it again

  // Keeps the attempt (a daily replay's JSON text) of the player `guid` and sends it (online).
  static void Submit(const std::string& day, const ::Guid& guid, const std::string& replay);
  // Sends what earlier runs kept (online); the start of a run calls it.
  static void SendPending();
  // Sends the next pending attempt once its back-off has run out (the world's SaveRetries step).
  static void Tick();
  // Sends now and waits at most `limit` for the answers; true when nothing stays pending.
  static bool Flush(std::chrono::milliseconds limit);
  static bool HasPending();
  static const DailyResult& Last();
};

}  // namespace Service
