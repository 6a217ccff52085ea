// The browser build in headless Chromium (tests/web/bench.js on the page make web built, served by
// gapstrike-server --web): frames per second of the play screen on a phone's viewport (390 x 844
// at density 3) with the page's own work per frame there, and at the desktop window's 540 x 960;
// the time from navigation to the boot screen's first frame and the bytes received before it (as
// sent, gzip; the aim is at most 2.5 MB); the files' sizes, raw and gzip. Software WebGL: a floor,
// not a phone's speed. Skipped without a web build or node.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace {

// The one JSON line bench.js prints, or an empty text when it failed.
std::string runBrowserBench() {
  const std::string command = "cd " GAPSTRIKE_SOURCE_DIR
                              "/tests/web && (test -d node_modules || npm ci --silent) && "
                              "node bench.js " GAPSTRIKE_BIN_DIR " " GAPSTRIKE_SOURCE_DIR "/build/web 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return "";
  std::string out;
  std::array<char, 4096> buffer;
  while (fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  const std::size_t line = out.rfind("{\"firstFrameMs\"");
  return line == std::string::npos ? "" : out.substr(line);
}

void BM_WebPlayScreenInHeadlessChromium(benchmark::State& state) {
  if (!std::filesystem::exists(GAPSTRIKE_SOURCE_DIR "/build/web/gapstrike.wasm")) {
    state.SkipWithError("no web build in build/web (make web)");
    return;
  }
  nlohmann::json figures;
  for (auto _ : state) {
    const std::string line = runBrowserBench();
    if (line.empty()) {
      state.SkipWithError("tests/web/bench.js failed (node, npm and chromium are needed)");
      return;
    }
    figures = nlohmann::json::parse(line);
  }
  const auto megabytes = [](double bytes) { return bytes / 1e6; };
  state.counters["fps_phone_390x844x3"] = figures["fpsPhone"].get<double>();
  state.counters["fps_540x960"] = figures["fpsWindow"].get<double>();
  state.counters["frame_work_ms_phone"] = figures["frameWorkMsPhone"].get<double>();
  state.counters["first_frame_ms"] = figures["firstFrameMs"].get<double>();
  state.counters["before_first_frame_gz_MB"] = megabytes(figures["bytesBeforeFirstFrame"].get<double>());
  state.counters["wasm_gz_MB"] = megabytes(figures["files"]["gapstrike.wasm"]["gzip"].get<double>());
  state.counters["data_gz_MB"] = megabytes(figures["files"]["gapstrike.data"]["gzip"].get<double>());
  state.counters["js_gz_MB"] = megabytes(figures["files"]["gapstrike.js"]["gzip"].get<double>());
  state.counters["total_MB"] = megabytes(figures["raw"].get<double>());
  state.counters["total_gz_MB"] = megabytes(figures["gzip"].get<double>());
}
BENCHMARK(BM_WebPlayScreenInHeadlessChromium)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
