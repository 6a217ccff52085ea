// The game executable's body: parses the command line, registers the types, applies the settings
// and runs a GameLoop in the platform's main loop: frame after frame until the player quits or the
// run has done what it was asked (in a browser, one frame per call from the page).
#include "app/GameMain.h"

#include <stdint.h>
#include <stdlib.h>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/GameLoop.h"
#include "app/MainLoop.h"
#include "app/RunModes.h"
#include "binding/BindingTypes.h"
#include "common/Constants.h"
#include "core/Random.h"
#include "core/Time.h"
#include "data/ConnectionType.h"
#include "data/DataTypes.h"
#include "data/Variable.h"
#include "game/GameTypes.h"
#include "menu/MenuTypes.h"
#include "store/DataFolder.h"
#include "store/FolderLock.h"
#include "store/KeyValueStore.h"
#include "types/EngineTypes.h"

namespace {

void registerTypes() {
  engine::RegisterAllEngineTypes();
  RegisterBindingTypes();
  RegisterDataTypes();
  RegisterGameTypes();
  RegisterMenuTypes();
}

// A replay plays on a profile of its own, in a fresh folder: it must not touch the player's.
std::filesystem::path freshFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gapstrike-replay-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no folder for the replay's profile in " + pattern);
  return pattern;
}

void applySettings(const app::GameOptions& o) {
  if (o.dataDir) engine::DataFolder::Set(*o.dataDir);
  if (o.replay && !o.dataDir) engine::DataFolder::Set(freshFolder());
  Common::Variable::ConnectionType = o.connection;
  // The canned debug record is saved to a store of its own, never over the player's profile.
  if (o.connection == ConnectionType::Debug) engine::KeyValueStore::SetFileName("prefs-debug.db");
  if (o.server) Constants::Common::SetApiServiceAddress(*o.server);
  if (o.seed) {
    engine::Time::SetSimulatedTickStart(*o.seed);
    engine::Random::InitState(static_cast<int32_t>(*o.seed));
  }
}

int run(const app::GameOptions& options, const app::RunModeOptions& runModes, std::ostream& out) {
  registerTypes();
  applySettings(options);
  int status = 0;
  {
    const engine::FolderLock oneProcessPerFolder(engine::DataFolder::Path());
    status = app::RunMainLoop([options, runModes] { return std::make_unique<app::GameLoop>(options, runModes); }, out);
  }
#ifndef __EMSCRIPTEN__  // the browser's main loop returns at once and the run goes on
  if (options.replay && !options.dataDir) {
    std::error_code ec;
    std::filesystem::remove_all(engine::DataFolder::Path(), ec);
  }
#endif
  return status;
}

}  // namespace

int RunGame(const app::GameOptions& options, std::ostream& out) { return run(options, {}, out); }

int RunGame(int argc, char** argv) {
  app::GameOptions options;
  app::RunModeOptions runModes;
  if (std::optional<int> status =
          app::ParseGameOptions(argc, argv, options, [&](CLI::App& cli) { app::RunModes::AddOptions(cli, runModes); }))
    return *status;
  try {
    return run(options, runModes, std::cout);
  } catch (const std::exception& e) {
    std::cerr << "gapstrike: " << e.what() << std::endl;
    return 1;
  }
}
