// Where the service keeps players and parameters. One implementation per database (SqliteDatabase,
// PostgresDatabase), both with the same schema and the same answers; all methods may be called from
// several request threads at once.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/DailyBoard.h"
#include "server/ParameterRow.h"
#include "server/PlayerEntry.h"

namespace server {

// The database failed (cannot open, a statement failed...); the request gets a 500.
class DatabaseError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The database cannot be used for now (its file deleted or replaced, the server frozen or out of
// connections, a deadline passed); the request gets a 503 and nothing is acknowledged.
class DatabaseUnavailable : public DatabaseError {
 public:
  using DatabaseError::DatabaseError;
};

enum class UpdateOutcome {
  Written,   // the record replaced the stored one
  Unknown,   // no player has the GUID; nothing was created
  Conflict,  // the record is based on an older revision; nothing was written
};
struct UpdateResult {
  UpdateOutcome Outcome = UpdateOutcome::Unknown;
  // The stored record's reply JSON (with its revision): after the write, or the one that refused it.
  std::string Json;
};

class PlayerDatabase {
 public:
  virtual ~PlayerDatabase() = default;

  // The player's record as its reply JSON (the text of PlayerEntry::ToJson), written straight
  // from the database row; nullopt for an unknown GUID.
  virtual std::optional<std::string> FindJson(const std::string& guid) = 0;
  // The read of FindJson when it can be answered at once on the calling thread (a local file, no
  // other call in progress): true with `json` set; false when it must go to a database thread.
  virtual bool TryFindJson(const std::string& /*guid*/, std::optional<std::string>& /*json*/) { return false; }
  // Adds a new player at revision 1; false, with nothing changed, when the GUID already exists.
  virtual bool Insert(const PlayerEntry& record) = 0;
  // Replaces a player's record when the GUID is known and the record is based on the stored
  // revision (or names none), and counts the revision up by one.
  virtual UpdateResult Update(const PlayerEntry& record) = 0;
  // Every parameter row, in table order.
  virtual std::vector<ParameterRow> Parameters() = 0;

  // The daily board (DailyBoard.h). Keeps the attempt when its player has no entry that day or it
  // scores strictly better than the entry (which it replaces), in one transaction with the
  // counting tree, and answers the player's standing after it.
  virtual DailyStanding SubmitDaily(const DailyAttempt& attempt) = 0;
  // The day's first `limit` entries.
  virtual DailyTop DailyBoardTop(int64_t day, int limit) = 0;
  // The player's entry of the day and up to `each` entries on either side of it.
  virtual DailyNeighbours DailyBoardAround(int64_t day, const std::string& guid, int each) = 0;
  // DailyBoardAround when it can be answered at once on the calling thread (as TryFindJson).
  virtual bool TryDailyBoardAround(int64_t /*day*/, const std::string& /*guid*/, int /*each*/,
                                   DailyNeighbours& /*around*/) {
    return false;
  }
  // The replay JSON of the day's entry with the run id; none when there is no such entry.
  virtual std::optional<std::string> DailyReplay(int64_t day, const std::string& run) = 0;
  // How many threads may usefully call the store at once.
  virtual int Concurrency() const = 0;
  // While on, calls in progress and new ones end at once with DatabaseUnavailable rather than wait
  // on the database: the service is stopping and must not wait out a frozen one.
  virtual void Interrupt(bool /*on*/) {}
};

}  // namespace server
