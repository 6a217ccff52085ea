// Where the service keeps players and parameters. One implementation per database (SqliteStore,
// PostgresStore), both with the same schema and the same answers; all methods may be called from
// several request threads at once.
#pragma once
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/Parameter.h"
#include "server/PlayerRecord.h"

namespace server {

// The database failed (cannot open, a statement failed...); the request gets a 500.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The database cannot be used for now (its file deleted or replaced, the server frozen or out of
// connections, a deadline passed); the request gets a 503 and nothing is acknowledged.
class StoreUnavailable : public StoreError {
 public:
  using StoreError::StoreError;
};

class PlayerStore {
 public:
  virtual ~PlayerStore() = default;

  virtual std::optional<PlayerRecord> Find(const std::string& guid) = 0;
  // The record's reply JSON (PlayerRecord::ToJson), by default made from Find; a store may write it
  // straight from its row.
  virtual std::optional<std::string> FindJson(const std::string& guid);
  // Adds a new player; false, with nothing changed, when the GUID already exists.
  virtual bool Insert(const PlayerRecord& record) = 0;
  // Replaces a player's record; false, with nothing created, when the GUID is unknown.
  virtual bool Update(const PlayerRecord& record) = 0;
  // Every parameter row, in table order.
  virtual std::vector<Parameter> Parameters() = 0;
  // How many threads may usefully call the store at once.
  virtual int Concurrency() const = 0;

 protected:
  // The owned weapons live in one column as a JSON array of strings.
  static std::string EncodeWeapons(const std::vector<std::string>& weapons);
  static std::vector<std::string> DecodeWeapons(const std::string& column);
};

}  // namespace server
