// The three-way merge of one player's profile kept on two devices: `base` is what this device
// last had from the service, `mine` what it holds now, `theirs` what the service holds now (saved
// by another device meanwhile). Progress made on either side is kept:
//   - level: the higher one;
//   - gold: theirs plus what this device earned or spent since the base (never below 0, at most
//     the largest 32-bit balance);
//   - owned weapons: theirs, then those only this device owns, in its order;
//   - selected weapon: mine when I changed it since the base and own it, else theirs;
//   - name: mine when I changed it since the base, else theirs;
//   - reward time: the later one, so a reward collected on either device is collected once;
//   - identifier and revision: theirs.
#pragma once
#include "data/PlayerRecord.h"

namespace Service {

class ProfileMerge {
 public:
  static PlayerValues Merge(const PlayerValues& base, const PlayerValues& mine, const PlayerValues& theirs);
};

}  // namespace Service
