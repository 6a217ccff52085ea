// Offline saves against a store that fails: another program holding the store's lock, a full disk
// (a small tmpfs) and the data folder deleted while the game runs. The save is kept, the notice
// says why, the world's retries write it once the fault ends, and nothing saved is lost.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>

#include "DataTestFixture.h"
#include "core/Testing.h"
#include "data/Player.h"
#include "data/PlayerService.h"
#include "data/PlayerStatus.h"
#include "data/PlayerStore.h"
#include "data/PlayerStoreSaver.h"

namespace {
using DataContainer::Player;
using engine::KeyValueStore;
using Service::PlayerStatus;
using Service::PlayerStoreSaver;
using Service::ProfileNotice;

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, SqliteCloser>;

class StoreFaultTest : public DataTest {
 protected:
  void TearDown() override {
    _holder.reset();
    KeyValueStore::Close();
    if (_mounted) umount2(_folder.c_str(), MNT_DETACH);
    DataTest::TearDown();
  }
  // Another program's connection to the store, holding its write lock.
  void lockStore() {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(KeyValueStore::FilePath().c_str(), &db), SQLITE_OK);
    _holder.reset(db);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  }
  void unlockStore() { _holder.reset(); }
  // The data folder on a tmpfs of its own, so that it can be filled.
  bool mountSmallDisk() {
    std::filesystem::create_directories(_folder);
    _mounted = mount("tmpfs", _folder.c_str(), "tmpfs", 0, "size=512k") == 0;
    return _mounted;
  }
  // Fills what is left of the disk.
  void fillDisk() {
    std::FILE* f = std::fopen(filler().c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {
    }
    std::fclose(f);
  }
  void emptyDisk() { std::filesystem::remove(filler()); }
  std::filesystem::path filler() const { return _folder / "filler"; }

  static void save(int32_t level) {
    Player::Level(level);
    Service::Player::Update();
  }
  // The level as the store holds it on disk, read by a connection of its own.
  int32_t storedLevel() const {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(KeyValueStore::FilePath().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    Connection db(raw);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT value FROM prefs WHERE key = 'DataContainer.Player.Level'", -1, &s, nullptr);
    const int32_t level = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    return level;
  }

  Connection _holder;
  bool _mounted = false;
};

TEST_F(StoreFaultTest, ASaveTheStoreRefusesIsKeptToldAndWrittenOnceTheFaultEnds) {
  struct Fault {
    const char* what;
    std::function<bool()> before;  // false: the fault cannot be made here
    std::function<void()> start, end;
    const char* told;  // the notice's reason while the fault lasts; empty: no notice
  };
  const Fault faults[] = {
      {"another program holds the store", [] { return true; }, [&] { lockStore(); }, [&] { unlockStore(); },
       "another program is using the saved game"},
      {"the disk is full", [&] { return mountSmallDisk(); }, [&] { fillDisk(); }, [&] { emptyDisk(); },
       "the disk is full"},
      {"the data folder is deleted", [] { return true; }, [&] { std::filesystem::remove_all(_folder); }, [] {}, ""},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    engine::ProcessState::ResetAll();
    engine::DataFolder::Set(_folder);
    if (!fault.before()) {
      ADD_FAILURE() << "cannot make the fault here (a tmpfs needs root)";
      continue;
    }
    engine::testing::TestWorld world;
    Player::Guid(Guid::NewGuid());
    Player::Name("Ada");
    save(32);
    ASSERT_EQ(storedLevel(), 32);

    fault.start();
    save(33);
    save(34);
    if (*fault.told) {
      EXPECT_TRUE(PlayerStoreSaver::HasPending());
      EXPECT_EQ(PlayerStatus::Notice(), ProfileNotice::NotSaved);
      EXPECT_NE(PlayerStatus::NoticeText(ProfileNotice::NotSaved).find(fault.told), std::string::npos)
          << PlayerStatus::NoticeText(ProfileNotice::NotSaved);
      world.Step(30);
      EXPECT_TRUE(PlayerStoreSaver::HasPending());  // tried again, refused again
    }

    fault.end();
    ASSERT_TRUE(world.StepUntil([] { return !PlayerStoreSaver::HasPending(); }));
    EXPECT_EQ(PlayerStatus::Notice(), ProfileNotice::None);
    EXPECT_EQ(storedLevel(), 34);
    KeyValueStore::Close();
    Player::Level(0);
    DataContainer::PlayerStore::Read();
    EXPECT_EQ(Player::Level(), 34);
    EXPECT_EQ(Player::Name(), "Ada");

    KeyValueStore::Close();
    if (_mounted) _mounted = umount2(_folder.c_str(), MNT_DETACH) != 0;
    std::filesystem::remove_all(_folder);
  }
}

}  // namespace
