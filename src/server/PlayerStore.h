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

// The database failed (cannot open, connection lost, disk full...); the request gets a 500.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PlayerStore {
 public:
  virtual ~PlayerStore() = default;

  virtual std::optional<PlayerRecord> Find(const std::string& guid) = 0;
  // Adds a new player; false, with nothing changed, when the GUID already exists.
  virtual bool Insert(const PlayerRecord& record) = 0;
  // Replaces a player's record; false, with nothing created, when the GUID is unknown.
  virtual bool Update(const PlayerRecord& record) = 0;
  // Every parameter row, in table order.
  virtual std::vector<Parameter> Parameters() = 0;

 protected:
  // The owned weapons live in one column as a JSON array of strings.
  static std::string EncodeWeapons(const std::vector<std::string>& weapons);
  static std::vector<std::string> DecodeWeapons(const std::string& column);
};

}  // namespace server
