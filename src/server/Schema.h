// The database schema of the player service, the same tables for every database (SQLite and
// PostgreSQL), and the player table's statements. The player table's columns are the record's
// fields (record/PlayerFields.h), the key column first; a statement's parameter N and a result's
// column N - 1 are the record's field N - 1.
#pragma once
#include <string>

namespace server {

enum class SqlDialect { Sqlite, Postgres };

std::string SchemaSql(SqlDialect dialect);

// Every column of the player whose key is parameter 1.
std::string FindPlayerSql(SqlDialect dialect);
// Tables made before records had revisions get the column, every row at revision 0 (SQLite has
// no IF NOT EXISTS here: its store adds the column only when the table lacks it).
std::string AddRevisionColumnSql(SqlDialect dialect);

// Adds a player at revision 1; a key that exists already changes nothing.
std::string InsertPlayerSql(SqlDialect dialect);
// Replaces every column of the player with the key's parameter and counts its revision up,
// returning the new revision; `basedOnRevision`: only when the stored revision is the revision
// parameter's.
std::string UpdatePlayerSql(SqlDialect dialect, bool basedOnRevision);

}  // namespace server
