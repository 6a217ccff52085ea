// Drawing: one frame of the play screen in the middle of a level at 540 x 960 with SDL's software
// renderer (the world, the shield turning, the enemy's armature, the header and health bar) on the
// first level and on the last boss (16 fragments), the same frame with a fresh texture cache (what
// a first frame pays for painting the art), a whole frame stepped and drawn, and the executable's
// time from its start to its first frame drawn (headless, written as a PNG).
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "PlayScreen.h"
#include "backend/Backend.h"
#include "render/Renderer.h"

namespace {

void BM_DrawPlayFrame(benchmark::State& state) {
  bench::PlayScreen s(static_cast<int>(state.range(0)));
  s.backend->Draw(s.world);  // the art is painted once
  for (auto _ : state) {
    state.PauseTiming();
    s.world.RunFrame(bench::kTicksPerFrame);  // the shield turns, the bar and the idle animation move
    state.ResumeTiming();
    s.backend->Draw(s.world);
  }
  const auto& st = s.backend->GetRenderer().Stats();
  state.counters["sprites"] = st.worldSprites;
  state.counters["images"] = st.images;
  state.counters["labels"] = st.labels;
}
BENCHMARK(BM_DrawPlayFrame)->Arg(0)->Arg(35)->ArgName("level")->Unit(benchmark::kMillisecond);

// A whole frame of the play screen, stepped and drawn (540 x 960, software renderer): the desktop's
// frames per second, beside the browser build's in bench_web.
void BM_PlayScreenFrame(benchmark::State& state) {
  bench::PlayScreen s;
  s.backend->Draw(s.world);
  for (auto _ : state) {
    s.world.RunFrame(bench::kTicksPerFrame);
    s.backend->Draw(s.world);
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawPlayFramePaintingTheArt(benchmark::State& state) {
  bench::PlayScreen s;
  for (auto _ : state) {
    s.backend->GetRenderer().ClearCaches();
    s.backend->Draw(s.world);
  }
  state.counters["painted"] = s.backend->GetRenderer().Stats().painted;
}
BENCHMARK(BM_DrawPlayFramePaintingTheArt)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StartToFirstFrame(benchmark::State& state) {
  const auto folder = std::filesystem::temp_directory_path() / ("gapstrike-bench-start-" + std::to_string(::getpid()));
  const std::string cmd = GAPSTRIKE_BIN_DIR "/gapstrike --headless --frames 1 --data-dir " + folder.string() +
                          " --screenshot " + (folder / "first.png").string() + " >/dev/null 2>&1";
  for (auto _ : state) {
    const int rc = std::system(cmd.c_str());
    if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0) state.SkipWithError("gapstrike failed");
  }
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
