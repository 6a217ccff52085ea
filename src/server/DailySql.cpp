// The daily board's SQL, written once with $N marks and given SQLite's ?N where that is the dialect.
#include "server/DailySql.h"

#include <fmt/format.h>

namespace server {
namespace {

// Turns each $ into ? and keeps the digits, so $2 becomes ?2 and parameters still bind by number.
// It does not parse the SQL, so a $ inside a literal would change too.
std::string marks(SqlDialect dialect, std::string sql) {
  if (dialect == SqlDialect::Sqlite)
    for (char& c : sql)
      if (c == '$') c = '?';
  return sql;
}

// Shared so that Top, Better and Worse return the same columns in the same order.
constexpr const char* kEntryColumns = "name, cleared, ticks, run";

}  // namespace

DailySql::DailySql(SqlDialect dialect) {
  // The replay comes last in its row: SQLite reads a board's columns without its overflow pages.
  Schema = fmt::format(R"sql(
CREATE TABLE IF NOT EXISTS daily_entry (
  day INTEGER NOT NULL,
  player TEXT NOT NULL,
  run TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  cleared INTEGER NOT NULL,
  ticks BIGINT NOT NULL,
  slot BIGINT NOT NULL,
  submitted BIGINT NOT NULL,
  replay TEXT NOT NULL,
  PRIMARY KEY (day, player)
);
CREATE INDEX IF NOT EXISTS daily_entry_order ON daily_entry (day, slot, submitted, run);
CREATE TABLE IF NOT EXISTS daily_count (
  day INTEGER NOT NULL,
  node BIGINT NOT NULL,
  entries BIGINT NOT NULL,
  PRIMARY KEY (day, node)
){};
)sql",
                       dialect == SqlDialect::Sqlite ? " WITHOUT ROWID" : "");
  PlayerName = marks(dialect, "SELECT name FROM player WHERE guid = $1");
  FindEntry = marks(
      dialect, "SELECT slot, submitted, run, name, cleared, ticks FROM daily_entry WHERE day = $1 AND player = $2");
  // Built from the finished FindEntry, so it must come after it; SQLite has no FOR UPDATE.
  LockEntry = FindEntry + (dialect == SqlDialect::Postgres ? " FOR UPDATE" : "");
  // An existing row for the day and player leaves the table unchanged without an error; a
  // duplicate run still fails its UNIQUE constraint.
  InsertEntry = marks(dialect,
                      "INSERT INTO daily_entry (day, player, run, name, cleared, ticks, slot, submitted, replay) "
                      "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) ON CONFLICT (day, player) DO NOTHING");
  // Numbered as in InsertEntry, so one parameter list fits both. It overwrites without comparing
  // slots.
  ReplaceEntry = marks(dialect,
                       "UPDATE daily_entry SET run = $3, name = $4, cleared = $5, ticks = $6, slot = $7, "
                       "submitted = $8, replay = $9 WHERE day = $1 AND player = $2");
  Top = marks(dialect, fmt::format("SELECT {} FROM daily_entry WHERE day = $1 ORDER BY slot, submitted, run LIMIT $2",
                                   kEntryColumns));
  // Rows compare left to right: with slot 5, submitted 200, an entry at 5, 100 is better whatever
  // its run. The descending order makes LIMIT keep the nearest ones, so they arrive in reverse
  // board order.
  Better =
      marks(dialect, fmt::format("SELECT {} FROM daily_entry WHERE day = $1 AND (slot, submitted, run) < ($2, $3, $4) "
                                 "ORDER BY slot DESC, submitted DESC, run DESC LIMIT $5",
                                 kEntryColumns));
  // The strict comparison leaves out the given entry itself.
  Worse =
      marks(dialect, fmt::format("SELECT {} FROM daily_entry WHERE day = $1 AND (slot, submitted, run) > ($2, $3, $4) "
                                 "ORDER BY slot, submitted, run LIMIT $5",
                                 kEntryColumns));
  Replay = marks(dialect, "SELECT replay FROM daily_entry WHERE day = $1 AND run = $2");
}

}  // namespace server
