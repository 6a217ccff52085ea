// The database schema of the player service, the same for every store (SQLite and PostgreSQL).
#pragma once

namespace server {

inline constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS player (
  guid TEXT PRIMARY KEY NOT NULL,
  gold INTEGER NOT NULL,
  level INTEGER NOT NULL,
  name TEXT NOT NULL,
  next_reward_time TEXT NOT NULL,
  owned_weapons TEXT NOT NULL,
  selected_weapon TEXT NOT NULL
);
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

}  // namespace server
