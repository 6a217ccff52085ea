// replays::Replay: one play of the Game screen kept as its inputs, so that it can be played again and
// checked. The simulation is a function of its seed and its inputs' ticks, so the seed, the
// profile values play reads, and the input of every tick in which something happened decide the
// whole play; the outcome, its tick and the hash of the state there prove a replay came out the
// same. Stored as versioned JSON:
//
//   { "format": 1, "build": "8d5cdff", "tickRate": 240, "seed": 123456, "level": 3,
//     "weapon": "A001", "gold": 40, "outcome": "game over", "ticks": 2710,
//     "state": "9f0c3a...", "inputs": [ { "tick": 380, "down": true, "x": 540, "y": 320 } ] }
//
// An attempt at a day's challenge also carries "daily": "2027-01-02" and "cleared" (the levels of
// the day it cleared); its outcome is "game over" (a fragment ended it) or "game won" (it cleared
// every level of the day), and its seed and weapon are the day's. "rules" names the version of the
// game's rules the play was played by: a program plays again only replays of its own rules.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Types.h"
#include "core/World.h"

namespace replays {

// A replay file that cannot be read: the message names the file and what is wrong.
class ReplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Replay {
  static constexpr int kFormat = 1;
  // The version of what a run does with its inputs (the simulation, the levels, the scoring):
  // bumped with every change that can make an old replay come out otherwise.
  static constexpr int kRules = 1;

  // The input of one tick in which something happened; the pointer stays held (or not) at its
  // last position in the ticks between.
  struct Input {
    uint64_t tick = 0;  // ticks since the play began (0: its first tick)
    bool down = false;  // the pointer went down
    bool held = false;
    engine::Vec2 position{0, 0};
    uint8_t keys = 0;  // engine::Key bits that went down
    bool focusLost = false;
  };

  std::string build;
  int32_t rules = kRules;
  std::string daily;    // the day of a daily challenge attempt ("YYYY-MM-DD"); empty for other plays
  int32_t cleared = 0;  // a daily attempt's levels cleared
  int32_t seed = 0;     // the tick count when play began; the random source starts from it too
  int32_t level = 1;
  std::string weapon;
  int32_t gold = 0;
  std::vector<Input> inputs;
  std::string outcome;  // "game over", "level won" or "game won"
  uint64_t ticks = 0;   // ticks from the play's first tick to the outcome's, both counted
  std::string state;    // the state hash at the end of the outcome's tick

  std::string ToJson() const;
  // Fails with a ReplayError naming `source` and the first thing wrong.
  static Replay FromJson(const std::string& text, const std::string& source);
  static Replay Load(const std::filesystem::path& file);
  void Save(const std::filesystem::path& file) const;

 private:
  static Replay fromJson(const std::string& text, const std::string& source);
};

// The build this program is (the source revision it was made from).
const std::string& BuildName();

}  // namespace replays
