// Start-up and memory of the executable: the wall time from launching gapstrike to the end of a
// run of one frame, headless and in a window (under a virtual display: Xvfb is started for the
// window benchmarks when no display is set, and they are skipped when there is none), and the
// peak resident memory of the run and of 600 frames of the play screen.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

struct Run {
  bool ok = false;
  double seconds = 0;
  double peakMiB = 0;
};

// Starts a program found on the PATH (or at a path) with its output going nowhere; 0 when it
// cannot start.
pid_t Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

// Runs gapstrike with the arguments and a fresh data folder.
Run Gapstrike(std::vector<std::string> args) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("gapstrike-bench-startup-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  args.insert(args.begin(), GAPSTRIKE_BIN_DIR "/gapstrike");
  args.push_back("--data-dir");
  args.push_back(folder.string());
  Run run;
  const auto start = std::chrono::steady_clock::now();
  if (const pid_t pid = Spawn(args)) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) == pid) {
      run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    }
  }
  std::filesystem::remove_all(folder);
  return run;
}

// A virtual display for the window benchmarks, started once when none is set.
class VirtualDisplay {
 public:
  static bool Available() {
    static VirtualDisplay display;
    return display._available;
  }

 private:
  VirtualDisplay() {
    if (std::getenv("DISPLAY")) {
      _available = true;
      return;
    }
    const std::string name = ":" + std::to_string(90 + ::getpid() % 800);
    _pid = Spawn({"Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    if (_pid > 0) {
      const std::string socket = "/tmp/.X11-unix/X" + name.substr(1);
      for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      _available = std::filesystem::exists(socket);
      if (_available) setenv("DISPLAY", name.c_str(), 1);
    }
  }
  ~VirtualDisplay() {
    if (_pid > 0) {
      kill(_pid, SIGTERM);
      waitpid(_pid, nullptr, 0);
    }
  }
  pid_t _pid = 0;
  bool _available = false;
};

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
  double peak = 0;
  for (auto _ : state) {
    const Run r = Gapstrike(args);
    if (!r.ok) {
      state.SkipWithError("gapstrike failed");
      return;
    }
    state.SetIterationTime(r.seconds);
    peak = std::max(peak, r.peakMiB);
  }
  state.counters["peak_MiB"] = peak;
}

void BM_StartToFirstFrameHeadless(benchmark::State& state) { Measure(state, {"--headless", "--frames", "1"}); }
BENCHMARK(BM_StartToFirstFrameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlayScreen600FramesHeadless(benchmark::State& state) {
  Measure(state, {"--headless", "--screen", "Game", "--frames", "600"});
}
BENCHMARK(BM_PlayScreen600FramesHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartToFirstFrameWindowed(benchmark::State& state) {
  if (!VirtualDisplay::Available()) {
    state.SkipWithError("no display and no Xvfb");
    return;
  }
  Measure(state, {"--frames", "1", "--vsync", "off"});
}
BENCHMARK(BM_StartToFirstFrameWindowed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_PlayScreen600FramesWindowed(benchmark::State& state) {
  if (!VirtualDisplay::Available()) {
    state.SkipWithError("no display and no Xvfb");
    return;
  }
  Measure(state, {"--screen", "Game", "--frames", "600", "--vsync", "off"});
}
BENCHMARK(BM_PlayScreen600FramesWindowed)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
