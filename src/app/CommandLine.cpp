// The options of gapstrike's command line and the checks of their values (see CommandLine.h).
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include "core/Loader.h"
#include "record/DayText.h"
#include "replay/Replay.h"

namespace app {
namespace {
// A whole number within min..max, named in the message when it is not one.
CLI::Validator wholeNumber(int64_t min, int64_t max) {
  // Follows CLI11's rule for checks: an empty text accepts the value, any other text is the error
  // message. The limits are captured by value because the validator is kept by its option long
  // after this call has returned.
  return CLI::Validator(
      [min, max](std::string& text) -> std::string {
        int64_t v = 0;
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, v);
        // from_chars stops at the first character it can't use, so "60x" parses as 60 but leaves
        // `at` short of `end` and is refused. Empty text and numbers too large for int64_t come
        // back as an error code.
        if (error != std::errc() || at != end || v < min || v > max)
          return "'" + text + "' is not a whole number from " + std::to_string(min) + " to " + std::to_string(max);
        return "";
      },
      "");
}
}  // namespace

// The options and callbacks keep a reference to `o` and write to it during the parse, so `o` must
// outlive the parsing done with `cli`.
void AddGameOptions(CLI::App& cli, GameOptions& o) {
  cli.add_flag("--headless", o.headless, "No window and no audio device; frames stepped as fast as possible");
  cli.add_option_function<std::string>(
         "--vsync", [&o](const std::string& mode) { o.vsync = mode == "on"; },
         "The window waits for the display's refresh: on or off (default on); off paces to --fps")
      ->type_name("on|off")
      ->check(CLI::IsMember({"on", "off"}));
  cli.add_option("--fps", o.fps, "Frame duration 1/N (default 60)")->type_name("N")->check(wholeNumber(1, 1000));
  cli.add_option_function<std::string>(
         "--data-dir", [&o](const std::string& dir) { o.dataDir = dir; }, "Where the profile store (prefs.db) lives")
      ->type_name("DIR")
      ->check([](const std::string& dir) -> std::string {
        if (dir.empty()) return "the data folder may not be empty";
        std::error_code ec;
        // A folder that does not exist yet is accepted; only an existing path that is something
        // else is refused. The error_code overloads keep a file system error from throwing.
        if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
          return "'" + dir + "' is not a folder";
        return "";
      });
  cli.add_option_function<std::string>(
         "--connection",
         [&o](const std::string& mode) {
           // The last branch stands for "offline" alone, since the IsMember check refuses other
           // words before this callback runs.
           o.connection = mode == "online"  ? ConnectionType::Online
                          : mode == "debug" ? ConnectionType::Debug
                                            : ConnectionType::Offline;
         },
         "Where the profile lives: offline, online or debug (default offline)")
      ->type_name("MODE")
      ->check(CLI::IsMember({"offline", "online", "debug"}));
  cli.add_option_function<std::string>(
         "--server", [&o](const std::string& url) { o.server = url; }, "The player service's address")
      ->type_name("URL")
      ->check([](const std::string& url) -> std::string {
        const bool scheme = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
        if (!scheme || url.size() <= url.find("//") + 2) return "'" + url + "' is not an http:// or https:// address";
        return "";
      });
  // trigger_on_parse applies the folder as soon as the option is read, not after the whole line.
  // The check of --screen looks in AssetDir(), so it sees this folder even when --screen is
  // written first.
  cli.add_option_function<std::string>(
         "--assets", [](const std::string& dir) { engine::Loader::SetAssetDir(dir); },
         "The game's assets folder (default: GAPSTRIKE_ASSETS, else share/gapstrike beside the executable's folder)")
      ->type_name("DIR")
      ->trigger_on_parse()
      ->check([](const std::string& dir) -> std::string {
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::path(dir) / "screens", ec))
          return "'" + dir + "' is not an assets folder (it has no screens folder)";
        return "";
      });
  cli.add_option_function<std::string>(
         "--screen", [&o](const std::string& name) { o.screen = name; },
         "Start on that screen once the boot screen's managers exist")
      ->type_name("NAME")
      ->check([](const std::string& name) -> std::string {
        // The name becomes part of a path, so a slash or ".." is refused to keep the lookup
        // directly inside the screens folder.
        const bool plain = !name.empty() && name.find('/') == std::string::npos && name.find("..") == std::string::npos;
        if (!plain || !std::filesystem::exists(engine::Loader::AssetDir() + "/screens/" + name + ".json"))
          return "there is no screen named '" + name + "'";
        return "";
      });
  cli.add_option_function<int64_t>(
         "--seed", [&o](int64_t seed) { o.seed = seed; },
         "Repeatable headless runs: the simulated clock starts at N ms")
      ->type_name("N")
      ->check(wholeNumber(0, 0x7fffffff));
  auto* autoplay = cli.add_flag("--autoplay", o.autoplay, "A player that taps when a throw will pass a gap and hit");
  cli.add_option_function<std::string>(
         "--replay", [&o](const std::string& file) { o.replay = file; },
         "Play a replay again: print its outcome, ticks and state hash; exit 0 when the hash is the file's")
      ->type_name("FILE")
      ->excludes(autoplay)
      ->check([](const std::string& file) -> std::string {
        try {
          // Loaded only to find out whether it can be read; the result is dropped and `o.replay`
          // keeps just the path. A ReplayError's text becomes the option's error message.
          replays::Replay::Load(file);
          return "";
        } catch (const replays::ReplayError& e) {
          return e.what();
        }
      });
  auto* daily = cli.add_flag("--daily", o.daily, "Start an attempt at the day's challenge (with --autoplay: play it)");
  // Exclusion by name looks the option up at once, so --replay must already have been added.
  // Together with the exclusion above, --replay goes with neither --autoplay nor --daily, while
  // those two may be combined.
  daily->excludes("--replay");
  cli.add_option_function<std::string>(
         "--date", [&o](const std::string& day) { o.date = day; }, "The day of --daily (default today, in UTC)")
      ->type_name("YYYY-MM-DD")
      ->needs(daily)
      ->check([](const std::string& day) -> std::string {
        return record::DayText::Parse(day) ? "" : "'" + day + "' is not a day written YYYY-MM-DD";
      });
  cli.add_option_function<int>(
         "--levels", [&o](int n) { o.levels = n; }, "Stop after the player's level has risen by N or the game is won")
      ->type_name("N")
      ->check(wholeNumber(1, 1000000));
}

// An empty result means the program should go on; a number is the exit code to end with: 0 after
// help, 2 for a bad command line or no assets. `more` may be empty, and otherwise adds its options
// before the parse.
std::optional<int> ParseGameOptions(int argc, char** argv, GameOptions& options,
                                    const std::function<void(CLI::App&)>& more) {
  CLI::App cli{"Gapstrike: throw your weapon through the gaps of the turning shield.", "gapstrike"};
  AddGameOptions(cli, options);
  if (more) more(cli);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first or a request for help
    // would end as an error with code 2.
    std::cout << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::string message = e.what();
    for (char& c : message)
      if (c == '\n') c = ' ';
    std::cerr << "gapstrike: " << message << "\n";
    return 2;
  }
  std::error_code ec;
  // Checked after the parse because --assets may have changed the folder. It also covers the
  // folder used without that option, which the option's own check never sees.
  if (!std::filesystem::is_directory(std::filesystem::path(engine::Loader::AssetDir()) / "screens", ec)) {
    std::cerr << "gapstrike: no assets in '" << engine::Loader::AssetDir()
              << "' (name the folder with --assets DIR or GAPSTRIKE_ASSETS)\n";
    return 2;
  }
  return std::nullopt;
}

}  // namespace app
