// The three-way merge of one player's profile from two devices: a table of what each side changed
// since the base, and what the merge keeps.
#include "data/ProfileMerge.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {
using Service::PlayerValues;
using Service::ProfileMerge;

// Runs ProfileMerge::Merge over a table of cases and compares the result field by field. Each case
// edits three fresh copies of this profile: what my device holds, what the other side holds and
// what the merge should give. The unedited profile is passed as the common base, from which the
// merge can tell who changed what. A field that a case does not mention must therefore come out
// with the value given here, so changing one of these values also changes the sums behind the gold
// cases.
PlayerValues baseValues() {
  PlayerValues v;
  v.Guid = Guid::Parse("0a1b2c3d-4e5f-4789-abcd-ef0123456789");
  v.Name = "Zoë";
  v.Level = 4;
  v.Gold = 100;
  v.OwnedWeapons = {"A001", "A002"};
  v.SelectedWeapon = "A001";
  v.NextRewardTime = DateTime(2026, 3, 14, 12, 0, 0);
  v.Revision = 3;
  return v;
}

// An empty function means that side left the base as it was. In expected it means the merge must
// give back the base.
struct Case {
  const char* name;
  std::function<void(PlayerValues&)> mine, theirs, expected;  // each changes a copy of the base
};

TEST(ProfileMergeTest, EachSidesProgressIsKept) {
  // Gold follows theirs + (mine - base), with a base of 100. Earnings on both sides give 200 + 40
  // = 240, and spending 80 gives 150 - 80 = 70. Spending all 100 against 30 would give -70 and
  // stops at 0. The largest int32_t plus the 900 earned by the other side does not fit and stays
  // at the maximum.
  const Case cases[] = {
      {"nothing changed", [](auto&) {}, [](auto&) {}, [](auto&) {}},
      {"the higher level, whichever side", [](auto& m) { m.Level = 9; }, [](auto& t) { t.Level = 6; },
       [](auto& e) { e.Level = 9; }},
      {"a level behind mine does not lower it", [](auto&) {}, [](auto& t) { t.Level = 2; },
       [](auto& e) { e.Level = 4; }},
      {"both devices' earnings", [](auto& m) { m.Gold = 140; }, [](auto& t) { t.Gold = 200; },
       [](auto& e) { e.Gold = 240; }},
      {"what I spent comes off theirs", [](auto& m) { m.Gold = 20; }, [](auto& t) { t.Gold = 150; },
       [](auto& e) { e.Gold = 70; }},
      {"never below 0", [](auto& m) { m.Gold = 0; }, [](auto& t) { t.Gold = 30; }, [](auto& e) { e.Gold = 0; }},
      {"saturates at the largest balance", [](auto& m) { m.Gold = std::numeric_limits<int32_t>::max(); },
       [](auto& t) { t.Gold = 1000; }, [](auto& e) { e.Gold = std::numeric_limits<int32_t>::max(); }},
      {"the union of weapons, theirs first",
       [](auto& m) {
         m.OwnedWeapons = {"A001", "A002", "A004"};
       },
       [](auto& t) {
         t.OwnedWeapons = {"A001", "A002", "A003"};
       },
       [](auto& e) {
         // The order counts, since vectors are compared: their A003 comes before A004, which only
         // my side has.
         e.OwnedWeapons = {"A001", "A002", "A003", "A004"};
       }},
      {"my selection when I changed it and own it",
       [](auto& m) {
         // Both sides change the selection here and mine wins, because the weapon is also added to
         // my list. The Z999 case below selects without owning, and there theirs is kept.
         m.OwnedWeapons.push_back("A004");
         m.SelectedWeapon = "A004";
       },
       [](auto& t) { t.SelectedWeapon = "A002"; },
       [](auto& e) {
         e.OwnedWeapons.push_back("A004");
         e.SelectedWeapon = "A004";
       }},
      {"theirs when I did not change mine", [](auto&) {}, [](auto& t) { t.SelectedWeapon = "A002"; },
       [](auto& e) { e.SelectedWeapon = "A002"; }},
      {"theirs when I selected a weapon I do not own", [](auto& m) { m.SelectedWeapon = "Z999"; },
       [](auto& t) { t.SelectedWeapon = "A002"; }, [](auto& e) { e.SelectedWeapon = "A002"; }},
      {"my name when I changed it", [](auto& m) { m.Name = "Zoë II"; }, [](auto& t) { t.Name = "Z"; },
       [](auto& e) { e.Name = "Zoë II"; }},
      {"their name when I did not", [](auto&) {}, [](auto& t) { t.Name = "Z"; }, [](auto& e) { e.Name = "Z"; }},
      {"a reward collected on either side stays collected",
       [](auto& m) { m.NextRewardTime = DateTime(2026, 3, 14, 16, 0, 0); }, [](auto&) {},
       [](auto& e) { e.NextRewardTime = DateTime(2026, 3, 14, 16, 0, 0); }},
      {"the later reward time", [](auto& m) { m.NextRewardTime = DateTime(2026, 3, 14, 16, 0, 0); },
       [](auto& t) { t.NextRewardTime = DateTime(2026, 3, 14, 17, 30, 0); },
       [](auto& e) { e.NextRewardTime = DateTime(2026, 3, 14, 17, 30, 0); }},
      {"their revision", [](auto&) {}, [](auto& t) { t.Revision = 8; }, [](auto& e) { e.Revision = 8; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New copies for each case, so that no edit carries over into the next one.
    PlayerValues mine = baseValues(), theirs = baseValues(), expected = baseValues();
    c.mine(mine);
    c.theirs(theirs);
    c.expected(expected);
    const PlayerValues merged = ProfileMerge::Merge(baseValues(), mine, theirs);
    EXPECT_EQ(merged.Guid, expected.Guid);
    EXPECT_EQ(merged.Name, expected.Name);
    EXPECT_EQ(merged.Level, expected.Level);
    EXPECT_EQ(merged.Gold, expected.Gold);
    EXPECT_EQ(merged.OwnedWeapons, expected.OwnedWeapons);
    EXPECT_EQ(merged.SelectedWeapon, expected.SelectedWeapon);
    EXPECT_TRUE(merged.NextRewardTime == expected.NextRewardTime);
    EXPECT_EQ(merged.Revision, expected.Revision);
  }
}

}  // namespace
