// The profile and its record in the key-value store: the store write, the store read, their
// failures, the copy kept of a record that cannot be read, and the single transaction of a write.
#include "common/LocalClock.h"
#include "data/PlayerStore.h"

#include <sqlite3.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "DataTestFixture.h"
#include "data/Player.h"

namespace {
using DataContainer::Player;
using DataContainer::PlayerStore;
using engine::KeyValueStore;
using Raw = KeyValueStore::Raw;

// Drives PlayerStore::Write and PlayerStore::Read against a key-value store in the test's own
// folder and compares seven stored keys with the profile held by Player. Resetting the process
// between a write and a read empties the profile in memory, so whatever the read brings back must
// have come from the store. Damaged values and a refused write are made through the store's own
// setters or through a separate SQLite connection to prefs.db. The key list here decides what a
// snapshot of the record covers, so a key left out of it would go unchecked.
const std::vector<std::string> kKeys = {"DataContainer.Player.Name",           "DataContainer.Player.Gold",
                                        "DataContainer.Player.Guid",           "DataContainer.Player.Level",
                                        "DataContainer.Player.NextRewardTime", "DataContainer.Player.SelectedWeapon",
                                        "DataContainer.Player.OwnedWeapons"};
const Guid kGuid = Guid::Parse("0a1b2c3d-4e5f-4789-abcd-ef0123456789");

class PlayerStoreTest : public DataTest {
 protected:
  // A fresh process state that keeps this test's data folder.
  void resetProcess() {
    // The folder is set after the reset, so it holds whatever the reset does to the earlier
    // setting.
    engine::ProcessState::ResetAll();
    engine::DataFolder::Set(_folder);
  }
  // Raw is a variant, so comparing two of these maps compares the kind of each value as well as
  // its content: the integer 0 and the text "" are different.
  static std::map<std::string, Raw> stored() {
    std::map<std::string, Raw> m;
    for (auto& k : kKeys) m[k] = KeyValueStore::GetRaw(k);
    return m;
  }
  // Fills the profile in memory only; a test must call Write to store it. The name holds a
  // non-ASCII letter, quotes and the semicolon that separates weapon codes, and the time has
  // seconds and milliseconds, so a loss in any of these shows up.
  static void registered() {
    Player::Guid(kGuid);
    Player::Name("Zoë; the \"best\"");
    Player::Level(45);
    Player::Gold(1442);
    Player::OwnedWeapons({"A001", "B002"});
    Player::SelectedWeapon("B002");
    Player::NextRewardTime(DateTime(2024, 3, 5, 14, 7, 45, 500));
  }
};

TEST_F(PlayerStoreTest, ProfileStartsUnregisteredAndResetsToThat) {
  // The first round checks the state the fixture starts with. It then fills every field and
  // resets, so the second round fails if the reset leaves any of them behind.
  for (int round = 0; round < 2; ++round) {
    EXPECT_TRUE(Player::Guid().IsEmpty());
    EXPECT_EQ(Player::Name(), "");
    EXPECT_EQ(Player::Level(), 0);
    EXPECT_EQ(Player::Gold(), 0);
    EXPECT_TRUE(Player::OwnedWeapons().empty());
    EXPECT_FALSE(Player::SelectedWeapon().has_value());
    EXPECT_EQ(Player::NextRewardTime(), DateTime::MinValue());
    registered();
    resetProcess();
  }
}

TEST_F(PlayerStoreTest, UnregisteredProfileIsStoredAndReadBackWithAnEmptySelectedWeapon) {
  PlayerStore::Write();
  // Numbers must be stored as integers and the rest as text. A selected weapon that was never set
  // is stored as "", the same as an empty code.
  std::map<std::string, Raw> expected = {
      {"DataContainer.Player.Name", std::string("")},
      {"DataContainer.Player.Gold", int64_t{0}},
      {"DataContainer.Player.Guid", std::string("00000000-0000-0000-0000-000000000000")},
      {"DataContainer.Player.Level", int64_t{0}},
      {"DataContainer.Player.NextRewardTime", std::string("01.01.0001 00:00")},
      {"DataContainer.Player.SelectedWeapon", std::string("")},
      {"DataContainer.Player.OwnedWeapons", std::string("")},
  };
  auto values = stored();
  // The reward time names its zone after the 16 characters that every build reads.
  auto& next = std::get<std::string>(values["DataContainer.Player.NextRewardTime"]);
  // The 16 characters of date and time are followed by 7 for the zone, which makes 23. Only the
  // length of the zone part is checked.
  EXPECT_EQ(next.size(), 23u) << next;
  // next refers into values, so this cuts the zone off the map entry itself before the comparison
  // below.
  next.resize(16);
  EXPECT_EQ(values, expected);

  resetProcess();
  PlayerStore::Read();
  EXPECT_TRUE(Player::Guid().IsEmpty());
  EXPECT_EQ(Player::Name(), "");
  EXPECT_EQ(Player::Level(), 0);
  EXPECT_EQ(Player::Gold(), 0);
  EXPECT_TRUE(Player::OwnedWeapons().empty());
  // The unset weapon does not survive the round trip: it comes back as a present but empty string.
  // The assertion stops the test before the dereference below if there is no value.
  ASSERT_TRUE(Player::SelectedWeapon().has_value());
  EXPECT_EQ(*Player::SelectedWeapon(), "");
  EXPECT_EQ(Player::NextRewardTime(), DateTime::MinValue());
}

TEST_F(PlayerStoreTest, RegisteredProfileRoundTripsWithTheRewardTimeCutToTheMinute) {
  registered();
  PlayerStore::Write();
  EXPECT_EQ(KeyValueStore::GetString("DataContainer.Player.OwnedWeapons"), "A001;B002;");
  EXPECT_EQ(KeyValueStore::GetString("DataContainer.Player.NextRewardTime").substr(0, 16), "05.03.2024 14:07");
  EXPECT_EQ(KeyValueStore::GetString("DataContainer.Player.Guid"), kGuid.ToString());
  // Taken before the reset, which puts the time back to its minimum.
  const DateTime before = Player::NextRewardTime();

  resetProcess();
  PlayerStore::Read();
  EXPECT_EQ(Player::Guid(), kGuid);
  EXPECT_EQ(Player::Name(), "Zoë; the \"best\"");
  EXPECT_EQ(Player::Level(), 45);
  EXPECT_EQ(Player::Gold(), 1442);
  EXPECT_EQ(Player::OwnedWeapons(), (std::vector<std::string>{"A001", "B002"}));
  EXPECT_EQ(Player::SelectedWeapon(), std::optional<std::string>("B002"));
  EXPECT_EQ(Player::NextRewardTime(), DateTime(2024, 3, 5, 14, 7, 0));
  // Cutting to the minute moves the time back, here from 14:07:45.5 to 14:07:00, so saving does
  // not make the player wait longer for the reward.
  EXPECT_LE(Player::NextRewardTime(), before);
}

TEST_F(PlayerStoreTest, OwnedWeaponsAreSplitWithoutEmptyPiecesAndAppended) {
  struct Case {
    const char* text;
    std::vector<std::string> codes;
  };
  for (const Case& c : {Case{"", {}}, Case{";;;", {}}, Case{"A001", {"A001"}}, Case{";A001;;B002;", {"A001", "B002"}},
                        Case{"A001;;;B002;;C003", {"A001", "B002", "C003"}}}) {
    SCOPED_TRACE(c.text);
    resetProcess();
    // Stores a complete unregistered profile first, so that the list put in by the next line is
    // the only thing that differs between cases.
    PlayerStore::Write();
    KeyValueStore::SetString("DataContainer.Player.OwnedWeapons", c.text);
    PlayerStore::Read();
    EXPECT_EQ(Player::OwnedWeapons(), c.codes);
  }

  // The list is not emptied first: a second read appends every code again.
  resetProcess();
  // The expected six codes are the two set here in memory plus two from each of the two reads.
  registered();
  PlayerStore::Write();
  PlayerStore::Read();
  PlayerStore::Read();
  EXPECT_EQ(Player::OwnedWeapons(), (std::vector<std::string>{"A001", "B002", "A001", "B002", "A001", "B002"}));
}

// A value that cannot be read is reported as the read's error, after a copy of the seven stored
// values has been kept that a later save cannot destroy; every readable value is still read and
// only the unreadable one falls back to its initial value.
TEST_F(PlayerStoreTest, UnreadableValueIsCopiedAndTheReadableOnesAreRead) {
  struct Case {
    const char* name;
    std::string key;
    std::string sql;  // the stored value, as an SQL literal
  };
  // Each case damages one key. The 32-bit limits are 2147483647 and -2147483648, so 3000000000 is
  // above the range and -2147483649 is just one below it. The numbers, blobs and texts in the
  // wrong place test that a value of the wrong kind is refused and not converted.
  const std::vector<Case> cases = {
      {"date of 15 characters", std::string("DataContainer.Player.NextRewardTime"), "'05.03.2024 14:0'"},
      {"letter in the hour", std::string("DataContainer.Player.NextRewardTime"), "'05.03.2024 1x:07'"},
      {"empty date", std::string("DataContainer.Player.NextRewardTime"), "''"},
      {"identifier not a GUID", PlayerStore::GuidKey, "'not-a-guid'"},
      {"empty identifier", PlayerStore::GuidKey, "''"},
      {"level as text", std::string("DataContainer.Player.Level"), "'abc'"},
      {"gold as text", std::string("DataContainer.Player.Gold"), "'lots'"},
      {"gold as a blob", std::string("DataContainer.Player.Gold"), "x'0102'"},
      {"gold beyond 32 bits", std::string("DataContainer.Player.Gold"), "3000000000"},
      {"level below 32 bits", std::string("DataContainer.Player.Level"), "-2147483649"},
      {"gold as a real number", std::string("DataContainer.Player.Gold"), "12.5"},
      {"name as a number", std::string("DataContainer.Player.Name"), "42"},
      {"owned weapons as a blob", std::string("DataContainer.Player.OwnedWeapons"), "x'41303031'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetProcess();
    engine::Log::Clear();
    // Removes the database and the copy left by the previous case; without this the check for
    // exactly one copy would fail from the second case on.
    std::filesystem::remove_all(_folder);
    registered();
    // These values differ from the initial ones, so the checks below can tell a value that was
    // read from one that fell back.
    Player::Name("Stored");
    Player::Gold(1500);
    Player::Level(7);
    PlayerStore::Write();
    // The store lets go of the file before another connection changes it.
    KeyValueStore::Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((_folder / "prefs.db").c_str(), &db), SQLITE_OK);
    // The literal goes into the statement as it stands, with its own quotes or none, so each case
    // chooses the type of the value and not only its text.
    const std::string sql = "UPDATE prefs SET value = " + c.sql + " WHERE key = '" + c.key + "'";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    // Taken after the damage, so it includes the unreadable value that the copy must also hold.
    const auto before = stored();

    resetProcess();
    try {
      PlayerStore::Read();
      ADD_FAILURE() << "the read did not fail";
    } catch (const DataContainer::UnreadableProfile& e) {
      EXPECT_NE(std::string(e.what()).find(c.key), std::string::npos) << e.what();
      EXPECT_EQ(e.Keys(), std::vector<std::string>{c.key});
    }
    // Picks the expectation by key: the damaged key must have its initial value and the other six
    // what was stored. With gold damaged, Gold() must be 0 while Level() is still 7.
    auto expectValue = [&](const std::string& key, auto actual, auto read, auto initial) {
      EXPECT_EQ(actual, key == c.key ? initial : read) << key;
    };
    expectValue(std::string("DataContainer.Player.Name"), Player::Name(), std::string("Stored"), std::string());
    expectValue(std::string("DataContainer.Player.Gold"), Player::Gold(), 1500, 0);
    expectValue(PlayerStore::GuidKey, Player::Guid(), kGuid, Guid());
    expectValue(std::string("DataContainer.Player.Level"), Player::Level(), 7, 0);
    expectValue(std::string("DataContainer.Player.NextRewardTime"), Player::NextRewardTime(),
                DateTime(2024, 3, 5, 14, 7, 0), DateTime());
    expectValue(std::string("DataContainer.Player.SelectedWeapon"), Player::SelectedWeapon(),
                std::optional<std::string>("B002"), std::optional<std::string>());
    expectValue(std::string("DataContainer.Player.OwnedWeapons"), Player::OwnedWeapons(),
                std::vector<std::string>{"A001", "B002"}, std::vector<std::string>{});

    // The copy: one new file, named in the log, holding the seven values as they were stored,
    // still intact after the profile has been saved over the record.
    std::vector<std::string> copies;
    for (auto& f : files())
      if (f.rfind("profile-unreadable-", 0) == 0) copies.push_back(f);
    ASSERT_EQ(copies.size(), 1u);
    const auto copy = _folder / copies[0];
    // The path of the copy and the damaged key must stand in the same log line.
    bool logged = false;
    for (auto& line : engine::Log::Lines())
      logged |= line.find(copy.string()) != std::string::npos && line.find(c.key) != std::string::npos;
    EXPECT_TRUE(logged) << "no log line names " << copy;
    PlayerStore::Write();
    auto json = nlohmann::json::parse(std::ifstream(copy));
    for (auto& [key, raw] : before) {
      SCOPED_TRACE(key);
      const auto& v = json["Values"][key];
      // Integers and reals are kept as JSON numbers and text as a string. A blob becomes an object
      // with two hex digits per byte, so the two bytes of x'0102' give 4 characters; only that
      // length is checked.
      if (auto i = std::get_if<int64_t>(&raw))
        EXPECT_EQ(v, *i);
      else if (auto d = std::get_if<double>(&raw))
        EXPECT_EQ(v, *d);
      else if (auto b = std::get_if<KeyValueStore::Blob>(&raw))
        EXPECT_EQ(v["BlobHex"].get<std::string>().size(), 2 * b->bytes.size());
      else
        EXPECT_EQ(v, std::get<std::string>(raw));
    }
  }
}

TEST_F(PlayerStoreTest, CopiesOfUnreadableRecordsNeverReplaceEachOther) {
  // A fixed clock gives the three copies the same time stamp, so the names can differ only by the
  // added number.
  LocalClock::SetNowForTesting(DateTime(2024, 3, 5, 14, 7, 45));
  PlayerStore::Write();
  KeyValueStore::SetString("DataContainer.Player.Guid", "broken");
  for (int i = 0; i < 3; ++i) EXPECT_THROW(PlayerStore::Read(), std::invalid_argument);
  std::vector<std::string> copies;
  for (auto& f : files())
    if (f.rfind("profile-unreadable-", 0) == 0) copies.push_back(f);
  // The first copy has no number and the next ones get -2 and -3. It is listed last because '-'
  // sorts before '.'.
  EXPECT_EQ(copies, (std::vector<std::string>{"profile-unreadable-20240305-140745-2.json",
                                              "profile-unreadable-20240305-140745-3.json",
                                              "profile-unreadable-20240305-140745.json"}));
}

// The seven keys go in one transaction: when the last of them cannot be written, none of the
// others has changed.
TEST_F(PlayerStoreTest, WriteIsOneTransaction) {
  // This first write creates the table the triggers need and the record that must stay unchanged.
  PlayerStore::Write();
  const auto before = stored();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((_folder / "prefs.db").c_str(), &db), SQLITE_OK);
  // The triggers are kept in the database file, so they also act on the store's own connection.
  // There is one for inserts and one for updates, so the key is refused whichever way it is
  // written.
  const char* refuse =
      "CREATE TRIGGER refuse_insert BEFORE INSERT ON prefs WHEN NEW.key = 'DataContainer.Player.OwnedWeapons' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
      "CREATE TRIGGER refuse_update BEFORE UPDATE ON prefs WHEN NEW.key = 'DataContainer.Player.OwnedWeapons' "
      "BEGIN SELECT RAISE(ABORT, 'refused'); END;";
  ASSERT_EQ(sqlite3_exec(db, refuse, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);

  // Changes every field; with the old values a partly written record would look the same as an
  // untouched one.
  registered();
  EXPECT_THROW(PlayerStore::Write(), std::runtime_error);
  EXPECT_EQ(stored(), before);
}

}  // namespace
