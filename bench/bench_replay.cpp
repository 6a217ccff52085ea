// Replays played again headless, in the process, as `gapstrike --headless --replay FILE` does:
// the first level of a game and the whole won game (every level from a fresh profile, in one
// play), each with its ticks a second, start-up included. The replays come from autoplays.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AutoplayReplays.h"
#include "app/GameMain.h"
#include "core/Log.h"
#include "core/Testing.h"
#include "replay/Replay.h"
#include "store/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

// The replay of the play an autoplay of `levels` levels from a fresh profile ends with (made once
// for each number of levels).
fs::path recorded(int levels) {
  app::GameOptions options;
  options.screen = "Game";
  options.levels = levels;
  return AutoplayReplays(options, FreshBenchFolder()).back();
}

void playReplay(benchmark::State& state, const fs::path& file) {
  const replays::Replay replay = replays::Replay::Load(file);
  for (auto _ : state) {
    state.PauseTiming();
    engine::testing::ResetProcess();
    engine::Log::SetEcho(false);
    app::GameOptions options;
    options.headless = true;
    options.replay = file.string();
    std::ostringstream out;
    state.ResumeTiming();
    const int status = RunGame(options, out);
    state.PauseTiming();
    engine::KeyValueStore::Close();
    if (status != 0) state.SkipWithError(("the replay did not match: " + out.str()).c_str());
    state.ResumeTiming();
  }
  state.counters["ticks"] = static_cast<double>(replay.ticks);
  state.counters["ticks_per_s"] =
      benchmark::Counter(static_cast<double>(replay.ticks) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ReplayFirstLevel(benchmark::State& state) {
  static const fs::path file = recorded(1);
  playReplay(state, file);
}
void BM_ReplayWholeWonGame(benchmark::State& state) {
  static const fs::path file = recorded(40);
  const replays::Replay last = replays::Replay::Load(file);
  if (last.outcome != "game won") {
    state.SkipWithError(("the autoplay's last play ended in " + last.outcome).c_str());
    return;
  }
  playReplay(state, file);
}
BENCHMARK(BM_ReplayFirstLevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplayWholeWonGame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
