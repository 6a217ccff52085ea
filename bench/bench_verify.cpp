// The verifier's cost, in the process as gapstrike-verify answers a request: a whole daily
// attempt (the autoplay's, recorded in the setup) confirmed, with the CPU spent per minute of play
// verified and the replays verified per second of one core; and a request refused when its play
// begins (its seed is not the day's), which is the fixed cost of every request: a fresh process
// state and profile, the boot screen and the Game screen.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameMain.h"
#include "core/Log.h"
#include "core/ProcessState.h"
#include "core/Time.h"
#include "replay/Replay.h"
#include "store/KeyValueStore.h"
#include "verify/LineReader.h"
#include "verify/Verifier.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDay = "2027-01-02";

fs::path freshFolder() {
  std::string tmpl = (fs::temp_directory_path() / "gapstrike-bench-verify-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
  return tmpl;
}

// The replay of the day's attempt the autoplay plays from a fresh profile (made once).
const nlohmann::json& dailyReplay() {
  static const nlohmann::json replay = [] {
    engine::ProcessState::ResetAll();
    engine::Log::SetEcho(false);
    const fs::path data = freshFolder();
    app::GameOptions options;
    options.headless = true;
    options.daily = true;
    options.date = kDay;
    options.autoplay = true;
    options.dataDir = data.string();
    std::ostringstream out;
    RunGame(options, out);
    engine::KeyValueStore::Close();
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(data / "replays")) found.push_back(e.path());
    if (found.size() != 1) throw std::runtime_error("the daily autoplay kept no replay");
    const nlohmann::json j = nlohmann::json::parse(replays::Replay::Load(found.front()).ToJson());
    fs::remove_all(data);
    return j;
  }();
  return replay;
}

verify::RequestLine requestFor(const nlohmann::json& replay) {
  const std::string text = nlohmann::json{{"day", kDay}, {"replay", replay}}.dump();
  return {text, text.size(), false};
}

const verify::Verifier& verifier() {
  static const verify::Verifier v{verify::Limits{}};
  return v;
}

void answer(benchmark::State& state, const verify::RequestLine& line, bool ok) {
  for (auto _ : state) {
    const std::string a = verifier().Answer(line);
    if ((a.rfind("{\"ok\":true", 0) == 0) != ok) {
      state.SkipWithError(("unexpected answer: " + a).c_str());
      return;
    }
  }
}

void BM_VerifyDailyAttempt(benchmark::State& state) {
  const nlohmann::json& replay = dailyReplay();
  answer(state, requestFor(replay), true);
  const double minutes = replay["ticks"].get<double>() / engine::Time::kTicksPerSecond / 60;
  state.counters["play_minutes"] = minutes;
  // CPU seconds per minute of play verified ("20m" is 20 ms), and replays per CPU second.
  state.counters["cpu_per_play_minute"] =
      benchmark::Counter(minutes * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["replays_per_core_s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

void BM_VerifyRefusedAtPlayBegin(benchmark::State& state) {
  nlohmann::json replay = dailyReplay();
  replay["seed"] = replay["seed"].get<int>() + 1;
  answer(state, requestFor(replay), false);
  state.counters["requests_per_core_s"] = benchmark::Counter(state.iterations(), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_VerifyDailyAttempt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyRefusedAtPlayBegin)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
