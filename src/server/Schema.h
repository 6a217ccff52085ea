// The database schema of the player service, the same tables for every database (SQLite and
// PostgreSQL).
#pragma once
#include <string>

namespace server {

enum class SqlDialect { Sqlite, Postgres };

// SQLite keeps the player table ordered by its key (WITHOUT ROWID), so a read is one search of
// one B-tree instead of a search of the key's index and then of the table; files made before
// keep the table they have, which answers the same.
inline std::string SchemaSql(SqlDialect dialect) {
  return std::string(R"sql(
CREATE TABLE IF NOT EXISTS player (
  guid TEXT PRIMARY KEY NOT NULL,
  gold INTEGER NOT NULL,
  level INTEGER NOT NULL,
  name TEXT NOT NULL,
  next_reward_time TEXT NOT NULL,
  owned_weapons TEXT NOT NULL,
  selected_weapon TEXT NOT NULL,
  revision BIGINT NOT NULL DEFAULT 0
))sql") + (dialect == SqlDialect::Sqlite ? " WITHOUT ROWID" : "") +
         R"sql(;
CREATE TABLE IF NOT EXISTS parameter (
  position INTEGER PRIMARY KEY NOT NULL,
  group_code TEXT NOT NULL,
  code TEXT NOT NULL,
  value TEXT NOT NULL,
  detail1 TEXT NOT NULL,
  detail2 TEXT NOT NULL,
  detail3 TEXT NOT NULL,
  UNIQUE (group_code, code)
);
)sql";
}

// Tables made before records had revisions get the column, every row at revision 0 (SQLite has
// no IF NOT EXISTS here: its store adds the column only when the table lacks it).
inline std::string AddRevisionColumnSql(SqlDialect dialect) {
  return std::string("ALTER TABLE player ADD COLUMN ") + (dialect == SqlDialect::Postgres ? "IF NOT EXISTS " : "") +
         "revision BIGINT NOT NULL DEFAULT 0";
}

}  // namespace server
