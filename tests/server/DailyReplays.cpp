// Playing the daily attempts for the board's tests.
#include "DailyReplays.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempFolder.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Plays one attempt in a data folder of its own; the replay's text, or empty with `problem` set.
std::string play(const fs::path& folder, const std::string& day, const std::string& how, std::string& problem) {
  fs::create_directories(folder);
  std::string command = fmt::format("{}/gapstrike --headless --daily --date {} {} --data-dir {} >{}/out.txt 2>&1",
                                    GAPSTRIKE_BIN_DIR, day, how, folder.string(), folder.string());
  int status = std::system(command.c_str());
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder / "replays", ec)) {
    std::stringstream text;
    text << std::ifstream(entry.path()).rdbuf();
    return text.str();
  }
  problem += fmt::format("no replay from `{}` (status {})\n", command, status);
  return "";
}

}  // namespace

const DailyReplays& DailyReplays::Made() {
  static const DailyReplays made = [] {
    DailyReplays r;
    fs::path folder = MakeTempFolder("gapstrike-daily-replays");
    r.won = play(folder / "won", kDay, "--autoplay", r.problem);
    r.wonTheDayBefore = play(folder / "won-before", kDayBefore, "--autoplay", r.problem);
    // Taps every 0.15 s from a first moment on: one of them meets a fragment.
    for (double first : {0.3, 0.6, 0.9, 1.2, 1.5, 1.8, 2.1, 2.4}) {
      fs::path at = folder / fmt::format("lost-{}", first);
      fs::create_directories(at);
      std::ofstream script(at / "taps.txt");
      script << fmt::format("wait {}\n", first);
      for (int i = 0; i < 40; ++i) script << "tap\nwait 0.15\n";
      script << "quit\n";
      script.close();
      r.lost.push_back(play(at, kDay, "--script " + (at / "taps.txt").string(), r.problem));
    }
    fs::remove_all(folder);
    return r;
  }();
  return made;
}

}  // namespace servertest
