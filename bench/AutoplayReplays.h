// The replays an autoplay keeps, for the benchmarks that play replays again: the run is made in
// the process (as `gapstrike --headless --autoplay ...` makes it) from a fresh profile in a
// temporary folder of its own.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameMain.h"
#include "core/Log.h"
#include "core/ProcessState.h"
#include "store/KeyValueStore.h"

// A fresh temporary folder.
inline std::filesystem::path FreshBenchFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "gapstrike-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
  return tmpl;
}

// Runs the autoplay `options` describe (headless, on the profile in `data`) and returns the
// replays it kept, oldest first; fails when it kept none.
inline std::vector<std::filesystem::path> AutoplayReplays(app::GameOptions options, const std::filesystem::path& data) {
  engine::ProcessState::ResetAll();
  engine::Log::Clear();
  engine::Log::SetEcho(false);
  options.headless = true;
  options.autoplay = true;
  options.dataDir = data.string();
  std::ostringstream out;
  RunGame(options, out);
  engine::KeyValueStore::Close();
  std::vector<std::filesystem::path> found;
  for (const auto& e : std::filesystem::directory_iterator(data / "replays")) found.push_back(e.path());
  if (found.empty()) throw std::runtime_error("the autoplay kept no replay");
  std::sort(found.begin(), found.end());
  return found;
}
