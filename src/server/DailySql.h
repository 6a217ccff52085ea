// The daily board's tables and statements, the same for SQLite and PostgreSQL but for their
// parameter marks. daily_entry holds each player's best attempt of a day, ordered for the board by
// daily_entry_order (slot, then submitted, then run); daily_count holds the counting tree's nodes
// (ScoreTree) of each day that count something.
#pragma once
#include <string>

#include "server/Schema.h"

namespace server {

struct DailySql {
  explicit DailySql(SqlDialect dialect);

  std::string Schema;
  std::string PlayerName;    // guid -> name
  std::string FindEntry;     // day, guid -> slot, submitted, run, name, cleared, ticks
  std::string LockEntry;     // the same, the row locked for the transaction (PostgreSQL)
  std::string InsertEntry;   // day, guid, run, name, cleared, ticks, slot, submitted, replay
  std::string ReplaceEntry;  // the same parameters, for the player's row of the day
  std::string Top;           // day, limit -> name, cleared, ticks, run
  std::string Better;        // day, slot, submitted, run, limit -> the nearest better first
  std::string Worse;         // day, slot, submitted, run, limit -> the nearest worse first
  std::string Replay;        // day, run -> replay
};

}  // namespace server
