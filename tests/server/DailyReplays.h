// Daily attempts played by the real game for the board's tests, made once per test program:
// `gapstrike --headless --daily --date D` with the autoplay (a game won) and with scripted taps
// that end in a game over at different moments (each a different score), their replays read from
// the data folder's replays/.
#pragma once
#include <string>
#include <vector>

namespace servertest {

struct DailyReplays {
  static constexpr const char* kDay = "2027-01-02";
  static constexpr const char* kDayBefore = "2027-01-01";

  std::string won;                // kDay, every level cleared
  std::vector<std::string> lost;  // kDay, game overs, each a score of its own
  std::string wonTheDayBefore;    // kDayBefore, every level cleared
  std::string problem;            // empty when every replay was made

  static const DailyReplays& Made();
};

}  // namespace servertest
