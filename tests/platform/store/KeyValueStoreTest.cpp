// The key-value store against a real SQLite file in a fresh folder: persistence, missing keys,
// transactions (also when the writing process is killed), unreadable files and the data folder.
#include "store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/ProcessState.h"
#include "store/DataFolder.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using engine::DataFolder;
using engine::KeyValueStore;

namespace {

class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Resetting also forgets a folder set earlier, so it has to come before DataFolder::Set.
    engine::ProcessState::ResetAll();
    _root = MakeTempFolder("gapstrike-store");
    DataFolder::Set(_root);
  }
  void TearDown() override {
    engine::ProcessState::ResetAll();
    fs::remove_all(_root);
  }
  // Reads in binary so that the bytes can be compared exactly. A file that cannot be opened gives
  // an empty string, not an error.
  static std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  fs::path _root;
};

// GetInt and GetString cannot tell a missing key from a stored zero or empty text; HasKey and the
// monostate from GetRaw can.
TEST_F(KeyValueStoreTest, MissingKeysReadAsZeroAndEmpty) {
  EXPECT_FALSE(KeyValueStore::HasKey("DataContainer.Player.Gold"));
  EXPECT_EQ(KeyValueStore::GetInt("DataContainer.Player.Gold"), 0);
  EXPECT_EQ(KeyValueStore::GetString("DataContainer.Player.Name"), "");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(KeyValueStore::GetRaw("x")));
}

TEST_F(KeyValueStoreTest, ValuesSurviveCloseAndReopenWithTheirTypes) {
  KeyValueStore::SetInt("Gold", 1442);
  // The smallest int, written as a subtraction because 2147483648 does not fit in an int literal.
  KeyValueStore::SetInt("Debt", -2147483647 - 1);
  // Semicolon, quotes and multi-byte characters would expose a value pasted into SQL text or cut
  // at a wrong byte.
  KeyValueStore::SetString("Name", "Zoë;金 \"x\"");
  KeyValueStore::SetString("Empty", "");
  KeyValueStore::SetString("Replaced", "first");
  // Overwriting changes the stored type as well: the key held text and now reads back as an
  // integer.
  KeyValueStore::SetInt("Replaced", 7);
  // Closing makes the reads below come from the file. No call reopens the store; the next access
  // does.
  KeyValueStore::Close();

  EXPECT_EQ(KeyValueStore::GetInt("Gold"), 1442);
  EXPECT_EQ(KeyValueStore::GetInt("Debt"), -2147483647 - 1);
  EXPECT_EQ(KeyValueStore::GetString("Name"), "Zoë;金 \"x\"");
  // An empty text counts as a value, so the key exists.
  EXPECT_TRUE(KeyValueStore::HasKey("Empty"));
  EXPECT_EQ(KeyValueStore::GetString("Empty"), "");
  // Integers are stored as INTEGER, texts as TEXT.
  EXPECT_EQ(KeyValueStore::GetRaw("Gold"), KeyValueStore::Raw(int64_t{1442}));
  EXPECT_EQ(KeyValueStore::GetRaw("Name"), KeyValueStore::Raw(std::string("Zoë;金 \"x\"")));
  EXPECT_EQ(KeyValueStore::GetRaw("Replaced"), KeyValueStore::Raw(int64_t{7}));
  EXPECT_EQ(KeyValueStore::FilePath(), _root / "prefs.db");
  EXPECT_TRUE(fs::exists(_root / "prefs.db"));

  KeyValueStore::DeleteKey("Gold");
  EXPECT_FALSE(KeyValueStore::HasKey("Gold"));
}

// The store changes files as soon as the folder changes, without a Close. Each folder keeps its
// own values: Level is 9 in the nested one and still 3 on return to the first.
TEST_F(KeyValueStoreTest, FollowsTheDataFolderAndCreatesIt) {
  KeyValueStore::SetInt("Level", 3);
  fs::path other = _root / "nested" / "other";
  DataFolder::Set(other);
  EXPECT_FALSE(KeyValueStore::HasKey("Level"));
  KeyValueStore::SetInt("Level", 9);
  EXPECT_TRUE(fs::exists(other / "prefs.db"));
  DataFolder::Set(_root);
  EXPECT_EQ(KeyValueStore::GetInt("Level"), 3);
}

// The inner transaction ends normally, yet B is gone afterwards: nested work is kept only if the
// outermost transaction succeeds. The exception passes through to the caller.
TEST_F(KeyValueStoreTest, TransactionThatThrowsWritesNothing) {
  KeyValueStore::SetString("A", "old");
  EXPECT_THROW(KeyValueStore::Transaction([] {
                 KeyValueStore::SetString("A", "new");
                 KeyValueStore::Transaction([] { KeyValueStore::SetString("B", "new"); });
                 throw std::runtime_error("stop");
               }),
               std::runtime_error);
  EXPECT_EQ(KeyValueStore::GetString("A"), "old");
  EXPECT_FALSE(KeyValueStore::HasKey("B"));
  // The same key is written again to show that the failed transaction left the store usable.
  KeyValueStore::Transaction([] { KeyValueStore::SetString("B", "new"); });
  EXPECT_EQ(KeyValueStore::GetString("B"), "new");
}

// A child process starts a three-key write and is killed with SIGKILL either in the middle of the
// transaction or after its commit; the parent then finds the old record or the new one, whole.
TEST_F(KeyValueStoreTest, KilledWriterLeavesTheOldOrTheNewRecordNeverAMix) {
  struct Case {
    const char* name;
    bool killAfterCommit;
    const char* expected;
  };
  for (const Case& c : {Case{"mid-transaction", false, "old"}, Case{"after commit", true, "new"}}) {
    SCOPED_TRACE(c.name);
    // Every pass starts from the same old record, since the previous one may have left new values.
    for (const char* k : {"A", "B", "C"}) KeyValueStore::SetString(k, "old");
    KeyValueStore::Close();  // a connection must not cross fork()

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      // Tells the parent that the point is reached, then sleeps until killed. It never returns, so
      // in the first case C is not written and the transaction stays open.
      auto ready = [&] {
        (void)!write(fds[1], "x", 1);
        for (;;) pause();
      };
      try {
        KeyValueStore::Transaction([&] {
          KeyValueStore::SetString("A", "new");
          KeyValueStore::SetString("B", "new");
          // At this point A and B are written and C is not, the half-done state that must not
          // survive.
          if (!c.killAfterCommit) ready();
          KeyValueStore::SetString("C", "new");
        });
        ready();
      } catch (...) {
      }
      // Reached only if the writing failed. _exit ends the child at once, without returning into
      // the test runner and running the remaining tests a second time.
      _exit(1);
    }
    // The parent must drop its own copy of the write end. Otherwise a child that died early would
    // leave the read below waiting forever instead of returning 0.
    close(fds[1]);
    char ch = 0;
    ssize_t got = read(fds[0], &ch, 1);
    // The child is killed and collected before any assertion, so a failing check leaves no process
    // behind.
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fds[0]);
    ASSERT_EQ(got, 1) << "the writer ended before it was ready";
    // True only if a signal ended the child; leaving through _exit would not count.
    ASSERT_TRUE(WIFSIGNALED(status));

    // The first read opens the file anew, and SQLite then discards whatever the killed writer had
    // not committed.
    for (const char* k : {"A", "B", "C"}) EXPECT_EQ(KeyValueStore::GetString(k), c.expected) << k;
    KeyValueStore::Close();
  }
}

// A prefs.db that SQLite cannot use fails every access with an error naming the file, and the
// file is left as it was.
TEST_F(KeyValueStoreTest, UnreadableFileFailsWithItsNameAndIsNotOverwritten) {
  const fs::path file = _root / "prefs.db";
  std::string garbage;
  // The sentence is 28 bytes, so the file holds 5600, well beyond the 100-byte header by which
  // SQLite recognises a database.
  for (int i = 0; i < 200; ++i) garbage += "this is not a database file ";
  { std::ofstream(file, std::ios::binary) << garbage; }
  // First a read, then a write: the failed read must not clear the way for a write that starts a
  // new database over the file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (attempt == 0)
        KeyValueStore::GetInt("Gold");
      else
        KeyValueStore::SetInt("Gold", 1);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
  }
  // Closed before comparing, so that nothing held by a connection can reach the file after the
  // check.
  KeyValueStore::Close();
  EXPECT_EQ(readFile(file), garbage);

  // A folder where the file should be.
  fs::remove(file);
  fs::create_directory(file);
  try {
    KeyValueStore::HasKey("Gold");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_directory(file));
}

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ProcessState::ResetAll();
    // Values are copied because setenv may invalidate the pointer from getenv. The optional keeps
    // unset apart from empty, so TearDown can restore either.
    for (const char* v : {"XDG_DATA_HOME", "HOME"})
      _saved.emplace_back(v, std::getenv(v) ? std::optional<std::string>(std::getenv(v)) : std::nullopt);
  }
  void TearDown() override {
    for (auto& [name, value] : _saved) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
    engine::ProcessState::ResetAll();
  }
  std::vector<std::pair<const char*, std::optional<std::string>>> _saved;
};

TEST_F(DataFolderTest, DefaultFollowsTheXdgRules) {
  struct Case {
    const char* xdg;  // null: unset
    const char* home;
    const char* expected;
  };
  // An unset, empty or relative XDG_DATA_HOME is passed over, and the folder falls back to
  // .local/share under HOME.
  for (const Case& c :
       {Case{"/xdg/data", "/home/p", "/xdg/data/gapstrike"}, Case{nullptr, "/home/p", "/home/p/.local/share/gapstrike"},
        Case{"", "/home/p", "/home/p/.local/share/gapstrike"},
        Case{"relative/data", "/home/p", "/home/p/.local/share/gapstrike"}}) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg)
      setenv("XDG_DATA_HOME", c.xdg, 1);
    else
      unsetenv("XDG_DATA_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(DataFolder::Default(), fs::path(c.expected));
    // No folder was set, so Path gives the default. It follows the environment on each call: the
    // variables change from case to case without a reset.
    EXPECT_EQ(DataFolder::Path(), fs::path(c.expected));
  }
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  // With neither variable there is nothing to build a path from, and this is an error instead of a
  // guess.
  EXPECT_THROW(DataFolder::Default(), std::runtime_error);
}

TEST_F(DataFolderTest, SettingOverridesTheDefaultUntilReset) {
  setenv("XDG_DATA_HOME", "/xdg/data", 1);
  DataFolder::Set("/somewhere/else");
  EXPECT_EQ(DataFolder::Path(), fs::path("/somewhere/else"));
  engine::ProcessState::ResetAll();
  EXPECT_EQ(DataFolder::Path(), fs::path("/xdg/data/gapstrike"));
}

// Set accepts a path that cannot become a folder; the failure comes only when Create touches the
// disk. This fixture has no folder of its own, so the test makes and removes one.
TEST_F(DataFolderTest, CreateFailsWhenAFileIsInTheWay) {
  const fs::path root = MakeTempFolder("gapstrike-folder");
  std::ofstream(root / "file") << "x";
  DataFolder::Set(root / "file");
  EXPECT_THROW(DataFolder::Create(), std::runtime_error);
  // Neither level exists yet; Create makes both and returns the path.
  DataFolder::Set(root / "a" / "b");
  EXPECT_EQ(DataFolder::Create(), root / "a" / "b");
  EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
  fs::remove_all(root);
}

}  // namespace
