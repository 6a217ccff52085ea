// gapstrike-verify's options (see CommandLine.h).
#include "verify/CommandLine.h"

#include <stdint.h>

#include <CLI/CLI.hpp>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/Loader.h"

namespace verify {

// Declares the program's options, then parses argv, which checks each value and stores it in the
// limits or hands it to the asset loader. Limits that are not given keep the values the caller
// passed in. An empty result means the program should carry on; a number is its exit status.
std::optional<int> ParseCommandLine(int argc, char** argv, Limits& limits) {
  CLI::App cli(
      "Plays daily challenge replays again with the game's rules: one request a line on stdin, one answer a line "
      "on stdout, until stdin closes",
      "gapstrike-verify");
  cli.add_option_function<std::string>(
         "--assets", [](const std::string& dir) { engine::Loader::SetAssetDir(dir); },
         "The game's assets folder (default: GAPSTRIKE_ASSETS, else share/gapstrike beside the executable's folder)")
      ->type_name("DIR")
      ->check([](const std::string& dir) -> std::string {
        // Taking an error code makes a path that cannot be examined count as no folder instead of
        // throwing.
        std::error_code ec;
        if (!std::filesystem::is_directory(std::filesystem::path(dir) / "screens", ec))
          return "'" + dir + "' is not an assets folder (it has no screens folder)";
        return "";
      });
  cli.add_option("--max-bytes", limits.maxBytes, "The longest request line in bytes (default 262144)")
      ->type_name("N")
      ->check(CLI::Range(std::size_t{1}, std::size_t{1} << 30));
  cli.add_option("--max-ticks", limits.maxTicks, "The most ticks a replay may claim (default 288000: 20 minutes)")
      ->type_name("N")
      ->check(CLI::Range(uint64_t{1}, uint64_t{1} << 40));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Asking for help also arrives as a ParseError; exit prints the matching text and returns 0
    // for it, nonzero for a real mistake.
    return cli.exit(e);
  }
  return std::nullopt;
}

}  // namespace verify
