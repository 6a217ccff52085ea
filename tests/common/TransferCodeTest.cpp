// Transfer codes: every identifier comes back from its code, however the code was typed, and a
// wrong code is refused with a reason a player can act on.
#include "common/TransferCode.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TransferCodeTest, EveryIdentifierComesBackFromItsCode) {
  for (const char* text : {"0a1b2c3d-4e5f-4789-abcd-ef0123456789", "ffffffff-ffff-ffff-ffff-ffffffffffff",
                           "00000000-0000-0000-0000-000000000001"}) {
    SCOPED_TRACE(text);
    const Guid guid = Guid::Parse(text);
    const std::string code = TransferCode::Encode(guid);
    EXPECT_EQ(code.size(), TransferCode::kCharacters + 8);  // nine groups of three
    for (size_t i = 3; i < code.size(); i += 4) EXPECT_EQ(code[i], '-') << code;
    EXPECT_EQ(TransferCode::Decode(code), guid);
  }
  for (int i = 0; i < 200; ++i) {
    const Guid guid = Guid::NewGuid();
    EXPECT_EQ(TransferCode::Decode(TransferCode::Encode(guid)), guid);
  }
}

// Read aloud and typed again: lower case, blanks instead of hyphens, O for 0 and I or L for 1.
TEST(TransferCodeTest, ReadingForgivesHowTheCodeWasTyped) {
  const Guid guid = Guid::Parse("0a1b2c3d-4e5f-4789-abcd-ef0123456789");
  std::string typed;
  for (char c : TransferCode::Encode(guid)) {
    if (c == '-') c = ' ';
    if (c == '0') c = 'o';
    if (c == '1') c = 'l';
    typed += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  EXPECT_EQ(TransferCode::Decode("  " + typed + " "), guid);
}

TEST(TransferCodeTest, AWrongCodeIsRefusedWithWhatIsWrong) {
  const std::string code = TransferCode::Encode(Guid::Parse("0a1b2c3d-4e5f-4789-abcd-ef0123456789"));
  std::string typo = code, swapped = code;
  typo[5] = typo[5] == 'X' ? 'Y' : 'X';
  std::swap(swapped[8], swapped[9]);
  struct Case {
    const char* name;
    std::string code, reason;
  };
  const Case cases[] = {
      {"empty", "", "a transfer code has 27 characters; this one has 0"},
      {"a character short", code.substr(0, code.size() - 1), "a transfer code has 27 characters; this one has 26"},
      {"a letter codes do not use", "U" + code.substr(1), "\"U\" is not a character of transfer codes"},
      {"one character mistyped", typo, "this code has a typing mistake: check each character against the other device"},
      {"two neighbours swapped", swapped,
       "this code has a typing mistake: check each character against the other device"},
      {"the code of no player", "000-000-000-000-000-000-000-000-000", "this code belongs to no player"},
  };
  ASSERT_NE(swapped, code);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      TransferCode::Decode(c.code);
      ADD_FAILURE() << "accepted " << c.code;
    } catch (const TransferCodeError& e) {
      EXPECT_EQ(std::string(e.what()), c.reason);
    }
  }
}

}  // namespace
