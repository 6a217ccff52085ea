// The daily challenge's board as the stores keep it: each player's best attempt of a day (the
// name the player had then, the re-run's score, the replay, a run id of its own and when it came),
// in the board's order (ScoreTree's slot, then the earlier submission, then the run id), with the
// counting tree that ranks it. Rank = 1 + the entries strictly better, so equal scores share one.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/ScoreTree.h"

namespace server {

// One attempt verified and to be kept if it is the player's best of the day.
struct DailyAttempt {
  int64_t Day = 0;  // days since 1970-01-01
  std::string Guid;
  DailyScore Score;
  std::string Replay;  // the replay's JSON object
  std::string Run;     // the run id it gets if kept (DailyRunId)
  int64_t SubmittedMs = 0;
};

// The player's standing on the day after an attempt.
struct DailyStanding {
  bool PlayerKnown = false;  // false: no player has the GUID; nothing was stored
  int64_t Rank = 0;          // of the player's best
  bool Best = false;         // the attempt is the player's best (it was kept)
  int64_t Total = 0;
};

struct DailyEntry {
  int64_t Rank = 0;
  std::string Name;
  DailyScore Score;
  std::string Run;
};

struct DailyTop {
  int64_t Total = 0;
  std::vector<DailyEntry> Entries;  // best first
};

struct DailyNeighbours {
  int64_t Total = 0;
  std::optional<DailyEntry> Player;  // none: the player has no entry that day
  std::vector<DailyEntry> Entries;   // up to `each` better, the player's, up to `each` worse
};

// A new run id: 16 random hexadecimal digits, nothing of the player in them.
std::string DailyRunId();

// The tree nodes whose counts rank `entries`, consecutive entries of the board in its order (and
// the total's node): those of the first entry's slot and of the slot before it, whatever the
// number of entries.
std::vector<int64_t> RankNodes(const std::vector<DailyEntry>& entries);
// Sets the ranks of consecutive entries from those nodes' counts (a node missing counts none):
// the first's rank, and the count of its slot, give its place on the board and so the others'.
void SetRanks(std::vector<DailyEntry>& entries, const std::map<int64_t, int64_t>& counts);
// Ranks entries that are the board's first ones in order, without the tree: an entry's rank is its
// place, or the rank of the one before when their scores are equal.
void RankFromTheTop(std::vector<DailyEntry>& entries);
int64_t CountAt(const std::map<int64_t, int64_t>& counts, int64_t node);
// 1 + the entries in slots better than `slot`.
int64_t RankOf(int64_t slot, const std::map<int64_t, int64_t>& counts);

}  // namespace server
