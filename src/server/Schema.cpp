// The service's tables and the player table's statements, the latter made from the record's
// description.
#include "server/Schema.h"

#include <fmt/format.h>
#include <stddef.h>
#include <tuple>

#include "record/Cell.h"
#include "record/PlayerFields.h"

namespace server {
namespace {

const char* keyColumn() { return std::get<record::PlayerKeyIndex>(record::PlayerFields).Column; }

std::string parameter(SqlDialect dialect, size_t index) {
  return fmt::format("{}{}", dialect == SqlDialect::Sqlite ? '?' : '$', index + 1);
}

std::string playerTable() {
  std::string key, others;
  record::ForEachPlayerField([&](const auto& field, size_t index) {
    using Type = record::TypeOf<decltype(field)>;
    const char* type = Type::Kind == record::CellKind::Integer ? "INTEGER" : "TEXT";
    if (index == record::PlayerKeyIndex)
      key = fmt::format("  {} {} PRIMARY KEY NOT NULL", field.Column, type);
    else
      others += fmt::format(",\n  {} {} NOT NULL", field.Column, type);
  });
  return "CREATE TABLE IF NOT EXISTS player (\n" + key + others + "\n)";
}

// The columns joined by ", ", each written by `column(name, index)`.
template <class Column>
std::string columns(Column&& column) {
  std::string out;
  record::ForEachPlayerField([&](const auto& field, size_t index) {
    std::string part = column(field.Column, index);
    if (part.empty()) return;
    if (!out.empty()) out += ", ";
    out += part;
  });
  return out;
}

}  // namespace

// SQLite keeps the player table ordered by its key (WITHOUT ROWID), so a read is one search of
// one B-tree instead of a search of the key's index and then of the table; files made before
// keep the table they have, which answers the same.
std::string SchemaSql(SqlDialect dialect) {
  return "\n" + playerTable() + (dialect == SqlDialect::Sqlite ? " WITHOUT ROWID" : "") +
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

std::string FindPlayerSql(SqlDialect dialect) {
  return fmt::format("SELECT {} FROM player WHERE {} = {}", columns([](const char* name, size_t) { return name; }),
                     keyColumn(), parameter(dialect, 0));
}

std::string InsertPlayerSql(SqlDialect dialect) {
  return fmt::format("INSERT INTO player ({}) VALUES ({}) ON CONFLICT ({}) DO NOTHING",
                     columns([](const char* name, size_t) { return name; }),
                     columns([&](const char*, size_t index) { return parameter(dialect, index); }), keyColumn());
}

std::string UpdatePlayerSql(SqlDialect dialect) {
  auto set = [&](const char* name, size_t index) {
    return index == record::PlayerKeyIndex ? std::string() : fmt::format("{} = {}", name, parameter(dialect, index));
  };
  return fmt::format("UPDATE player SET {} WHERE {} = {}", columns(set), keyColumn(),
                     parameter(dialect, record::PlayerKeyIndex));
}

}  // namespace server
