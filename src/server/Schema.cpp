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

// A statement's parameters are $1 to $N without a gap, the revision's last: the statements that
// do not take it leave the last parameter out.
static_assert(record::PlayerRevisionIndex == record::PlayerFieldCount - 1, "the revision is the record's last field");

const char* keyColumn() { return std::get<record::PlayerKeyIndex>(record::PlayerFields).Column; }
const char* revisionColumn() { return std::get<record::PlayerRevisionIndex>(record::PlayerFields).Column; }

// A column's declaration; rows from before a revision column are at revision 0.
template <class Field>
std::string declaration(const Field& field) {
  using Type = record::TypeOf<Field>;
  const char* role = field.Role == record::FieldRole::Key        ? " PRIMARY KEY NOT NULL"
                     : field.Role == record::FieldRole::Revision ? " NOT NULL DEFAULT 0"
                                                                 : " NOT NULL";
  return fmt::format("{} {}{}", field.Column, Type::SqlType, role);
}

std::string parameter(SqlDialect dialect, size_t index) {
  return fmt::format("{}{}", dialect == SqlDialect::Sqlite ? '?' : '$', index + 1);
}

std::string playerTable() {
  std::string key, others;
  record::ForEachPlayerField([&](const auto& field, size_t index) {
    if (index == record::PlayerKeyIndex)
      key = "  " + declaration(field);
    else
      others += ",\n  " + declaration(field);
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

std::string AddRevisionColumnSql(SqlDialect dialect) {
  return fmt::format("ALTER TABLE player ADD COLUMN {}{}", dialect == SqlDialect::Postgres ? "IF NOT EXISTS " : "",
                     declaration(std::get<record::PlayerRevisionIndex>(record::PlayerFields)));
}

std::string InsertPlayerSql(SqlDialect dialect) {
  auto value = [&](const char*, size_t index) {
    return index == record::PlayerRevisionIndex ? std::string("1") : parameter(dialect, index);
  };
  return fmt::format("INSERT INTO player ({}) VALUES ({}) ON CONFLICT ({}) DO NOTHING",
                     columns([](const char* name, size_t) { return name; }), columns(value), keyColumn());
}

std::string UpdatePlayerSql(SqlDialect dialect, bool basedOnRevision) {
  auto set = [&](const char* name, size_t index) {
    if (index == record::PlayerKeyIndex) return std::string();
    if (index == record::PlayerRevisionIndex) return fmt::format("{0} = {0} + 1", name);
    return fmt::format("{} = {}", name, parameter(dialect, index));
  };
  std::string sql = fmt::format("UPDATE player SET {} WHERE {} = {}", columns(set), keyColumn(),
                                parameter(dialect, record::PlayerKeyIndex));
  if (basedOnRevision)
    sql += fmt::format(" AND {} = {}", revisionColumn(), parameter(dialect, record::PlayerRevisionIndex));
  return sql + fmt::format(" RETURNING {}", revisionColumn());
}

}  // namespace server
