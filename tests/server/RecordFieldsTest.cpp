// The player record's description reaches every place that keeps the record: the device's store,
// the game's JSON, and the service's body reading, SQLite and PostgreSQL. Each test walks the
// description, so a field added to it is checked here without a line of this file changing (a
// field of a new type only needs its Sample below).
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

#include "PostgresCluster.h"
#include "ServerFixture.h"
#include "core/ProcessState.h"
#include "data/Player.h"
#include "data/PlayerRecord.h"
#include "data/PlayerStore.h"
#include "data/RewardClock.h"
#include "record/PlayerFields.h"
#include "server/PlayerEntry.h"
#include "server/PostgresDatabase.h"
#include "server/SqliteDatabase.h"
#include "store/DataFolder.h"
#include "store/KeyValueStore.h"
#include "support/TempFolder.h"

namespace {
using DataContainer::Player;
using servertest::StoreKind;

// A value of the field type that differs from its initial value and, through `seed`, from the
// value of every other field of the type; and that every store keeps exactly (a whole minute).
template <class Type>
typename Type::Value Sample(int seed);
template <>
int32_t Sample<record::Int32Field>(int seed) {
  return 1000 + seed;
}
template <>
std::string Sample<record::TextField>(int seed) {
  return fmt::format("text {}; \"Zoë\"", seed);
}
template <>
Guid Sample<record::GuidField>(int seed) {
  return Guid::Parse(fmt::format("0a1b2c3d-4e5f-4789-abcd-ef01234567{:02x}", seed));
}
template <>
DateTime Sample<record::DateTimeField>(int seed) {
  return DateTime(2020 + seed, 1 + seed % 12, 1 + seed % 28, 14, 7);
}
template <>
std::vector<std::string> Sample<record::TextListField>(int seed) {
  return {fmt::format("A{:03}", seed), "B002"};
}
template <>
std::optional<std::string> Sample<record::OptionalTextField>(int seed) {
  return fmt::format("C{:03}", seed);
}
template <>
std::optional<int64_t> Sample<record::RevisionField>(int seed) {
  return (int64_t{1} << 40) + seed;
}

// Every field set to its sample; `seed` makes another set of samples.
record::PlayerValues Samples(int seed = 0) {
  record::PlayerValues values;
  record::ForEachPlayerField([&](const auto& field, size_t index) {
    values.*field.Value = Sample<record::TypeOf<decltype(field)>>(seed + static_cast<int>(index));
  });
  return values;
}

// One failure per field whose value in `actual` is not the one in `expected`.
void ExpectSameFields(const record::PlayerValues& actual, const record::PlayerValues& expected, const char* where) {
  record::ForEachPlayerField([&](const auto& field, size_t) {
    EXPECT_TRUE(actual.*field.Value == expected.*field.Value) << field.Member << " did not come back from " << where;
  });
}

// A fresh process state and an empty data folder for the device's store.
class RecordFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _folder = MakeTempFolder("gapstrike-record");
    resetProcess();
  }
  void TearDown() override {
    engine::ProcessState::ResetAll();
    std::filesystem::remove_all(_folder);
  }
  void resetProcess() {
    engine::ProcessState::ResetAll();
    engine::DataFolder::Set(_folder / "data");
  }
  std::filesystem::path _folder;
};

TEST_F(RecordFieldsTest, EveryFieldIsWrittenToItsStoreKeyInItsEncodingAndReadBack) {
  const record::PlayerValues samples = Samples();
  Player::Values() = samples;
  DataContainer::PlayerStore::Write();
  const record::StoreContext context{DataContainer::RewardClock::ZoneOffsetMinutes()};
  record::PlayerValues kept;  // the fields the store keeps, the others at their initial values
  record::ForEachPlayerField([&](const auto& field, size_t) {
    using Type = record::TypeOf<decltype(field)>;
    if constexpr (Type::KeptOnDevice) {
      SCOPED_TRACE(field.StoreKey);
      const record::Cell expected = Type::ToStore(samples.*field.Value, context);
      const engine::KeyValueStore::Raw stored = engine::KeyValueStore::GetRaw(field.StoreKey);
      if (auto number = std::get_if<int64_t>(&expected))
        EXPECT_EQ(stored, engine::KeyValueStore::Raw(*number));
      else
        EXPECT_EQ(stored, engine::KeyValueStore::Raw(std::get<std::string>(expected)));
      kept.*field.Value = samples.*field.Value;
    }
  });

  resetProcess();
  DataContainer::PlayerStore::Read();
  ExpectSameFields(Player::Values(), kept, "the store");
}

TEST_F(RecordFieldsTest, EveryFieldIsAMemberOfTheJsonRecordAndIsReadBack) {
  const record::PlayerValues samples = Samples();
  const std::string text = Service::PlayerRecord::Compose(samples);
  const nlohmann::json composed = nlohmann::json::parse(text);
  record::ForEachPlayerField([&](const auto& field, size_t) {
    ASSERT_TRUE(composed.contains(field.Member)) << field.Member << " is missing from " << text;
    EXPECT_EQ(composed[field.Member], record::TypeOf<decltype(field)>::ToJson(samples.*field.Value)) << field.Member;
  });

  resetProcess();
  ExpectSameFields(Service::PlayerRecord::Read(text), samples, "the JSON record");
}

// The game's record goes through the service's reading into the database, and the service's reply
// from the row gives the game back every field; an update replaces every field. The revision is
// the service's count: 1 when added, one more at the write based on it.
class RecordFieldsDatabaseTest : public RecordFieldsTest, public ::testing::WithParamInterface<StoreKind> {
 protected:
  void SetUp() override {
    RecordFieldsTest::SetUp();
    if (GetParam() == StoreKind::Sqlite) {
      _database = std::make_unique<server::SqliteDatabase>((_folder / "server.db").string());
      return;
    }
    servertest::PostgresCluster& cluster = servertest::PostgresCluster::Shared();
    if (!cluster.Installed()) GTEST_SKIP() << cluster.Problem();
    ASSERT_EQ(cluster.Problem(), "") << "the throwaway PostgreSQL cluster did not start";
    _database = std::make_unique<server::PostgresDatabase>(cluster.CreateDatabase());
  }
  void TearDown() override {
    _database.reset();
    RecordFieldsTest::TearDown();
  }
  // The profile as the game sends it, read by the service.
  static server::PlayerEntry Sent(const record::PlayerValues& values) {
    return server::PlayerEntry::Parse(Service::PlayerRecord::Compose(values));
  }
  // The service's reply for the player, read by a fresh game.
  record::PlayerValues Found(const Guid& guid) {
    std::optional<std::string> reply = _database->FindJson(guid.ToString());
    EXPECT_TRUE(reply) << "the player is not found";
    resetProcess();
    return Service::PlayerRecord::Read(reply.value_or("{}"));
  }
  std::unique_ptr<server::PlayerDatabase> _database;
};

TEST_P(RecordFieldsDatabaseTest, EveryFieldIsStoredInItsColumnAndComesBackInTheReply) {
  record::PlayerValues added = Samples();
  ASSERT_TRUE(_database->Insert(Sent(added)));
  added.Revision = 1;
  ExpectSameFields(Found(added.Guid), added, "an added player's row");

  record::PlayerValues updated = Samples(40);
  updated.Guid = added.Guid;
  updated.Revision = 1;
  ASSERT_EQ(_database->Update(Sent(updated)).Outcome, server::UpdateOutcome::Written);
  updated.Revision = 2;
  ExpectSameFields(Found(added.Guid), updated, "an updated player's row");
}

INSTANTIATE_TEST_SUITE_P(Stores, RecordFieldsDatabaseTest, ::testing::Values(StoreKind::Sqlite, StoreKind::Postgres),
                         servertest::StoreName);

// A new database gets the player table that the databases made before the record's description
// have (with the revision column they are given), column for column, so both answer the same
// statements.
TEST_F(RecordFieldsTest, ANewSqliteDatabaseHasThePlayerTableOfEarlierDatabases) {
  const std::string path = (_folder / "server.db").string();
  server::SqliteDatabase(path).Parameters();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* columns = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", pk FROM pragma_table_info('player')", -1, &columns,
                               nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  std::vector<std::tuple<std::string, std::string, int, int>> table;
  while (sqlite3_step(columns) == SQLITE_ROW)
    table.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(columns, 0)),
                       reinterpret_cast<const char*>(sqlite3_column_text(columns, 1)), sqlite3_column_int(columns, 2),
                       sqlite3_column_int(columns, 3));
  sqlite3_finalize(columns);
  sqlite3_close(db);
  const std::vector<std::tuple<std::string, std::string, int, int>> earlier = {
      {"guid", "TEXT", 1, 1},
      {"gold", "INTEGER", 1, 0},
      {"level", "INTEGER", 1, 0},
      {"name", "TEXT", 1, 0},
      {"next_reward_time", "TEXT", 1, 0},
      {"owned_weapons", "TEXT", 1, 0},
      {"selected_weapon", "TEXT", 1, 0},
      {"revision", "BIGINT", 1, 0},
  };
  EXPECT_EQ(table, earlier);
}

}  // namespace
