// Where the service keeps players and parameters. One implementation per database (SqliteDatabase,
// PostgresDatabase), both with the same schema and the same answers; all methods may be called from
// several request threads at once.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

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

class PlayerDatabase {
 public:
  virtual ~PlayerDatabase() = default;

  // The player's record as its reply JSON (the text of PlayerEntry::ToJson), written straight
  // from the database row; nullopt for an unknown GUID.
  virtual std::optional<std::string> FindJson(const std::string& guid) = 0;
  // Adds a new player; false, with nothing changed, when the GUID already exists.
  virtual bool Insert(const PlayerEntry& record) = 0;
  // Replaces a player's record; false, with nothing created, when the GUID is unknown.
  virtual bool Update(const PlayerEntry& record) = 0;
  // Every parameter row, in table order.
  virtual std::vector<ParameterRow> Parameters() = 0;
  // How many threads may usefully call the store at once.
  virtual int Concurrency() const = 0;
};

}  // namespace server
