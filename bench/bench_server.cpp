// Load on the player service from a second process: the server runs here on a SQLite file in a
// temp folder, wrk hammers it over loopback for a few seconds per route, and the figures come back
// as counters: requests per second, replies with an error status, and failed requests (connect,
// read, write errors and time-outs).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "server/ApiServer.h"
#include "server/SqliteStore.h"

// POSIX leaves this declaration to the program. posix_spawnp takes the environment as an argument,
// and passing this one gives wrk the same variables as the benchmark.
extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kSeconds = 5;
constexpr int kConnections = 4;
constexpr int kWrkThreads = 2;
constexpr const char* kGuid = "3f2504e0-4f89-41d3-9a0c-0305e82c3301";

// wrk's own summary, printed in one machine-readable line when the run is done.
constexpr const char* kReport = R"lua(
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT %d %d %d %d\n", summary.requests, summary.duration,
                         e.status, e.connect + e.read + e.write + e.timeout))
end
)lua";

// The one player of the whole run: Service posts it at start-up, the GET route asks for its Guid,
// and the PUT route sends the same record back.
nlohmann::json record() {
  return {{"Gold", 1442},        {"Guid", kGuid},
          {"Level", 45},         {"Name", "Bench"},
          {"NextRewardTime", "2026-12-23T14:07:45"},
          {"OwnedWeapons", {"A001", "A002"}}, {"SelectedWeapon", "A002"}};
}

// Lua string literal of any text.
std::string luaString(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A raw line break would end a quoted Lua string with a syntax error, and the PUT body is JSON
    // indented over several lines, so each break becomes a backslash and an n.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The server on a fresh SQLite file, shared by the benchmarks of this program.
class Service {
 public:
  Service() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/gapstrike-bench-server-XXXXXX";
    folder_ = mkdtemp(folder);
    log_ = std::fopen((folder_ / "requests.log").c_str(), "w");
    store_ = std::make_unique<server::SqliteStore>((folder_ / "server.db").string());
    api_ = std::make_unique<server::ApiServer>(*store_, [this](std::string_view line) {
      // The lock keeps each log line whole if the server reports from several threads. The view
      // carries no terminating zero, so its length is passed to the format.
      std::lock_guard lock(logMutex_);
      std::fprintf(log_, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    // Port 0 asks the system for a free port, so the address can only be built from Port() after
    // Start.
    api_->Start("127.0.0.1", 0);
    httplib::Client client("127.0.0.1", api_->Port());
    client.Post("/api/player", record().dump(), "application/json");
  }
  // The order matters: the server goes first because it holds a reference to the store and its
  // callback writes to the log, and the folder goes last, once the files in it are closed.
  ~Service() {
    api_.reset();
    store_.reset();
    std::fclose(log_);
    fs::remove_all(folder_);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(api_->Port()) + path;
  }
  const fs::path& Folder() const { return folder_; }

 private:
  fs::path folder_;
  std::FILE* log_;
  std::mutex logMutex_;
  std::unique_ptr<server::SqliteStore> store_;
  std::unique_ptr<server::ApiServer> api_;
};

// Built on the first call, inside the first benchmark that runs, and destroyed at program exit, so
// both routes load the same server and database.
Service& service() {
  static Service s;
  return s;
}

// The figures of one wrk run. They mean something only while problem is empty.
struct Load {
  double requests = 0, seconds = 0, errorStatus = 0, failed = 0;
  std::string problem;
};

// Runs wrk once and blocks until it exits. The script and output files have fixed names and are
// overwritten by each run, so two calls must not overlap.
Load runWrk(const std::string& url, const std::string& script) {
  Load load;
  fs::path scriptFile = service().Folder() / "load.lua", output = service().Folder() / "wrk.out";
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before wrk starts.
  std::ofstream(scriptFile) << script << kReport;
  std::vector<std::string> args = {"wrk", "-t", std::to_string(kWrkThreads), "-c",
                                   std::to_string(kConnections), "-d", std::to_string(kSeconds) + "s",
                                   "-s", scriptFile.string(), url};
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change or go away before the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Standard error joins standard output in the file, so wrk's own complaints can be quoted in
  // problem.
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "wrk", &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    load.problem = "cannot run wrk (scripts/install-deps installs it)";
    return load;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  std::ifstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    long long requests, micros, errorStatus, failed;
    if (std::sscanf(line.c_str(), "RESULT %lld %lld %lld %lld", &requests, &micros, &errorStatus,
                    &failed) == 4) {
      // wrk gives its duration in microseconds: 5020000 becomes 5.02 seconds.
      load = {double(requests), micros / 1e6, double(errorStatus), double(failed), ""};
      return load;
    }
  }
  std::stringstream all;
  all << std::ifstream(output).rdbuf();
  load.problem = "wrk gave no result: " + all.str();
  return load;
}

void report(benchmark::State& state, const Load& load) {
  if (!load.problem.empty()) {
    state.SkipWithError(load.problem.c_str());
    return;
  }
  // The rate uses the duration wrk measured, not kSeconds: 50200 requests in 5.02 s give 10000 per
  // second.
  state.counters["requests_per_s"] = load.requests / load.seconds;
  state.counters["requests"] = load.requests;
  state.counters["error_status"] = load.errorStatus;
  state.counters["failed"] = load.failed;
}

void BM_GetPlayerByGuid(benchmark::State& state) {
  std::string url = service().Url(std::string("/api/player/byguid/") + kGuid);
  Load load;
  for (auto _ : state) load = runWrk(url, "wrk.headers[\"Content-Type\"] = \"application/json\"\n");
  report(state, load);
}

void BM_PutPlayerByGuid(benchmark::State& state) {
  std::string url = service().Url("/api/player/byguid");
  std::string script = "wrk.method = \"PUT\"\n"
                       "wrk.headers[\"Content-Type\"] = \"application/json\"\n"
                       "wrk.body = " + luaString(record().dump(2)) + "\n";
  Load load;
  for (auto _ : state) load = runWrk(url, script);
  report(state, load);
}

}  // namespace

// One iteration is already a full run of kSeconds. Real time is reported because this process
// mostly waits for wrk, so its own CPU time would say little.
BENCHMARK(BM_GetPlayerByGuid)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_PutPlayerByGuid)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
