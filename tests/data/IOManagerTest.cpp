// IOManager: saved object files in the data folder, the untruncated overwrite, the missing-file
// log line and the refusal of names that are not plain file names.
#include "data/IOManager.h"

#include <fstream>
#include <iterator>

#include "DataTestFixture.h"
#include "data/Parameter.h"

namespace {
using DataContainer::Parameter;

class IOManagerTest : public DataTest {
 protected:
  // Binary mode keeps the bytes as they are on disk, so sizes and offsets can be compared. A file
  // that cannot be opened gives an empty string.
  std::string read(const std::string& file) {
    std::ifstream f(_folder / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
};

TEST_F(IOManagerTest, MissingFileLogsItsNameAndCreatesNothing) {
  EXPECT_FALSE(IOManager::ReadBinary<Parameter>("progress").has_value());
  EXPECT_TRUE(engine::Log::Contains("progress file not found!"));
  // A failed read must have no side effect, so even the data folder stays absent.
  EXPECT_FALSE(std::filesystem::exists(_folder));
}

TEST_F(IOManagerTest, WriteCreatesTheFolderAndReadGivesTheObjectBack) {
  // The value holds letters outside ASCII to show that multi-byte text survives the round trip.
  const Parameter p{"G", "C", "Zoë ✓", "1", "2", "3"};
  IOManager::WriteBinary("progress", p);
  EXPECT_TRUE(std::filesystem::exists(_folder / "progress.dat"));
  EXPECT_EQ(IOManager::ReadBinary<Parameter>("progress"), p);
  // A bare vector takes the same path as a record, and its order 3, 1, 2 must come back unsorted.
  IOManager::WriteBinary("numbers", std::vector<int32_t>{3, 1, 2});
  EXPECT_EQ(IOManager::ReadBinary<std::vector<int32_t>>("numbers"), (std::vector<int32_t>{3, 1, 2}));
}

// A write does not truncate: a short object over a long one leaves the old tail in the file, and
// the read still returns the short object.
TEST_F(IOManagerTest, ShortWriteKeepsTheOldTailAndReadsTheNewObject) {
  struct Case {
    const char* name;
    // The object type is a template argument of the read, so each case hides its own type inside
    // these closures.
    std::function<void()> writeLong, writeShort, checkShort;
  };
  const std::vector<Case> cases = {
      {"record",
       [] {
         IOManager::WriteBinary("f1", Parameter{"a long group code", "a long code", "a long value"});
       },
       [] {
         IOManager::WriteBinary("f1", Parameter{"g", "c", "v"});
       },
       [] {
         EXPECT_EQ(IOManager::ReadBinary<Parameter>("f1"), (Parameter{"g", "c", "v"}));
       }},
      {"number", [] { IOManager::WriteBinary("f2", 1234567890); }, [] { IOManager::WriteBinary("f2", 7); },
       [] { EXPECT_EQ(IOManager::ReadBinary<int32_t>("f2"), 7); }},
      {"text", [] { IOManager::WriteBinary("f3", std::string("a long, long text")); },
       [] { IOManager::WriteBinary("f3", std::string("ab")); },
       [] { EXPECT_EQ(IOManager::ReadBinary<std::string>("f3"), "ab"); }},
  };
  // The counter rebuilds the names written out in the closures: the first case uses f1, the second
  // f2. A new case must go at the end with the next number.
  int n = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = "f" + std::to_string(n++) + ".dat";
    c.writeLong();
    const std::string longText = read(file);
    c.writeShort();
    const std::string shortText = read(file);
    EXPECT_EQ(shortText.size(), longText.size());
    // The new object ends at its first line break, and the old tail starts one past it. Without a
    // line break, npos + 1 wraps to 0 and the comparison below covers the whole file, which then
    // fails.
    const size_t end = shortText.find('\n') + 1;
    // An empty tail would make the next comparison pass without showing anything.
    EXPECT_LT(end, longText.size());
    EXPECT_EQ(shortText.substr(end), longText.substr(end));
    c.checkShort();
  }
}

TEST_F(IOManagerTest, NamesThatAreNotPlainFileNamesTouchNothing) {
  // The last name has no separator, yet it is refused too because it contains two dots in a row.
  for (const char* name : {"", "../escape", "..", "a/b", "/tmp/abs", "a\\b", "x..y"}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(IOManager::WriteBinary(name, Parameter{}), std::invalid_argument);
    EXPECT_THROW(IOManager::ReadBinary<Parameter>(name), std::invalid_argument);
  }
  EXPECT_FALSE(std::filesystem::exists(_folder));
  // This is where "../escape" would land from a data folder directly under the root.
  EXPECT_FALSE(std::filesystem::exists(_root / "escape.dat"));
  EXPECT_TRUE(engine::Log::Lines().empty());
}

TEST_F(IOManagerTest, UnreadableOrMismatchedContentFails) {
  IOManager::WriteBinary("numbers", std::vector<int32_t>{1});
  // The text is valid but holds an array where a record is expected, so the error is
  // invalid_argument. Broken text and files that cannot be opened give runtime_error instead.
  EXPECT_THROW(IOManager::ReadBinary<Parameter>("numbers"), std::invalid_argument);
  std::filesystem::create_directories(_folder);
  std::ofstream(_folder / "broken.dat") << "{\"GroupCode\": ";
  EXPECT_THROW(IOManager::ReadBinary<Parameter>("broken"), std::runtime_error);
  // A directory in the file's place makes opening fail without relying on file permissions.
  std::filesystem::create_directories(_folder / "folder.dat");
  EXPECT_THROW(IOManager::ReadBinary<Parameter>("folder"), std::runtime_error);
  EXPECT_THROW(IOManager::WriteBinary("folder", Parameter{}), std::runtime_error);
}

}  // namespace
