// The peer beside our play frame (bench_game) and our peak memory (bench_window): a Godot 3
// stand-in of the play screen (bench/godot-replica: a turning ring of 16 fragments with 8 coins,
// an enemy, a thrown weapon), run by godot3-server at a fixed 60 frames a second, and beside it
// our whole process on the play screen at 60 frames a second, headless, idle and with the
// autoplay. Each one's CPU per frame is the difference between a long and a short run (start-up
// cancels out); the replica's peak resident memory is measured by GNU time. The replica is
// skipped when godot3-server is not installed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kShortRun = 600, kLongRun = 6000;

bool GodotInstalled() { return std::system("command -v godot3-server >/dev/null 2>&1") == 0; }

std::string Godot(int frames) {
  return "godot3-server --path " GAPSTRIKE_SOURCE_DIR "/bench/godot-replica --fixed-fps 60 -s Replica.gd " +
         std::to_string(frames) + " >/dev/null 2>&1";
}

// The CPU seconds (user and system) a command's processes took.
double ChildCpuSeconds(const std::string& cmd, bool& ok) {
  auto cpu = [] {
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
  };
  const double before = cpu();
  const int rc = std::system(cmd.c_str());
  ok = WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
  return cpu() - before;
}

void BM_GodotReplicaFrame(benchmark::State& state) {
  if (!GodotInstalled()) {
    state.SkipWithError("godot3-server is not installed");
    return;
  }
  double perFrame = 0;
  for (auto _ : state) {
    bool shortOk = false, longOk = false;
    const double shortRun = ChildCpuSeconds(Godot(kShortRun), shortOk);
    const double longRun = ChildCpuSeconds(Godot(kLongRun), longOk);
    if (!shortOk || !longOk) {
      state.SkipWithError("godot3-server failed");
      return;
    }
    perFrame = (longRun - shortRun) / (kLongRun - kShortRun);
    state.SetIterationTime(perFrame);
  }
  state.counters["cpu_us_per_frame"] = perFrame * 1e6;
}
BENCHMARK(BM_GodotReplicaFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

std::string Gapstrike(int frames, const std::string& more) {
  return GAPSTRIKE_BIN_DIR "/gapstrike --headless --screen Game --seed 1 --fps 60 --frames " + std::to_string(frames) +
         " --data-dir /tmp/gapstrike-bench-process-" + std::to_string(::getpid()) + " " + more + " >/dev/null 2>&1";
}

// Our play frame as the whole process spends it: `more` adds the autoplay.
void GapstrikeProcessFrame(benchmark::State& state, const std::string& more) {
  double perFrame = 0;
  for (auto _ : state) {
    bool shortOk = false, longOk = false;
    const double shortRun = ChildCpuSeconds(Gapstrike(kShortRun, more), shortOk);
    const double longRun = ChildCpuSeconds(Gapstrike(kLongRun, more), longOk);
    if (!shortOk || !longOk) {
      state.SkipWithError("gapstrike failed");
      return;
    }
    perFrame = (longRun - shortRun) / (kLongRun - kShortRun);
    state.SetIterationTime(perFrame);
  }
  std::system(("rm -rf /tmp/gapstrike-bench-process-" + std::to_string(::getpid())).c_str());
  state.counters["cpu_us_per_frame"] = perFrame * 1e6;
}
void BM_GapstrikeProcessFrameIdle(benchmark::State& state) { GapstrikeProcessFrame(state, ""); }
void BM_GapstrikeProcessFrameAutoplay(benchmark::State& state) { GapstrikeProcessFrame(state, "--autoplay"); }
BENCHMARK(BM_GapstrikeProcessFrameIdle)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);
BENCHMARK(BM_GapstrikeProcessFrameAutoplay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3);

void BM_GodotReplicaPeakMemory600Frames(benchmark::State& state) {
  if (!GodotInstalled()) {
    state.SkipWithError("godot3-server is not installed");
    return;
  }
  const std::string report = "/tmp/gapstrike-bench-godot-" + std::to_string(::getpid()) + ".peak";
  double peakKiB = 0;
  for (auto _ : state) {
    const int rc = std::system(("/usr/bin/time -f %M -o " + report + " " + Godot(kShortRun)).c_str());
    std::ifstream in(report);
    if (!WIFEXITED(rc) || WEXITSTATUS(rc) != 0 || !(in >> peakKiB)) state.SkipWithError("godot3-server failed");
  }
  std::remove(report.c_str());
  state.counters["peak_MiB"] = peakKiB / 1024.0;
}
BENCHMARK(BM_GodotReplicaPeakMemory600Frames)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
