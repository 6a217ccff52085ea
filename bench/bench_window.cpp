// Drawing in a window and the memory of whole runs: the CPU time of handing one frame of the
// play screen (mid-level, 540 x 960) to SDL's OpenGL ES 2 renderer, the one the browser's WebGL
// uses (SDL queues the commands; the GPU draws them at Present, outside the timing); and the peak
// resident memory of the executable over 600 frames, headless and windowed. The windowed ones
// need a display: `make bench` runs the benchmarks under xvfb-run when there is none.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "PlayScreen.h"
#include "backend/Backend.h"

namespace {

bool NeedsDisplay(benchmark::State& state) {
  if (engine::Backend::DisplayAvailable()) return false;
  state.SkipWithError("no display (make bench runs the benchmarks under xvfb-run)");
  return true;
}

void BM_SubmitPlayFrameToOpenGLES2(benchmark::State& state) {
  if (NeedsDisplay(state)) return;
  ::setenv("SDL_RENDER_DRIVER", "opengles2", 0);
  ::setenv("SDL_RENDER_BATCHING", "1", 0);  // naming a driver turns SDL's batching off unless asked
  bench::PlayScreen s(static_cast<int>(state.range(0)), {.headless = false, .vsync = false});
  s.backend->Draw(s.world);  // the art is painted and uploaded once
  s.backend->Present(0);
  for (auto _ : state) {
    state.PauseTiming();
    s.world.RunFrame(bench::kTicksPerFrame);
    state.ResumeTiming();
    s.backend->Draw(s.world);
    state.PauseTiming();
    s.backend->Present(0);  // the GPU's work (Mesa's, in software, under Xvfb)
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SubmitPlayFrameToOpenGLES2)->Arg(0)->Arg(35)->ArgName("level")->Unit(benchmark::kMillisecond);

// Runs the executable for 600 frames and reports its own peak resident set. Measured by GNU time
// around it: a child spawned from this process would inherit this process's high-water mark.
void BM_PeakMemory600Frames(benchmark::State& state) {
  const bool windowed = state.range(0) != 0;
  if (windowed && NeedsDisplay(state)) return;
  const auto folder = std::filesystem::temp_directory_path() / ("gapstrike-bench-memory-" + std::to_string(::getpid()));
  const auto report = folder.string() + ".peak";
  // Without a driver named, as a player's run picks its renderer.
  const std::string cmd = "env -u SDL_RENDER_DRIVER /usr/bin/time -f %M -o " + report +
                          " " GAPSTRIKE_BIN_DIR "/gapstrike --frames 600 --data-dir " + folder.string() +
                          (windowed ? "" : " --headless") + " >/dev/null 2>&1";
  double peakKiB = 0;
  for (auto _ : state) {
    const int rc = std::system(cmd.c_str());
    std::ifstream in(report);
    if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0 || !(in >> peakKiB)) state.SkipWithError("gapstrike failed");
  }
  std::filesystem::remove_all(folder);
  std::filesystem::remove(report);
  state.counters["peak_MiB"] = peakKiB / 1024.0;
}
BENCHMARK(BM_PeakMemory600Frames)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("windowed")
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
