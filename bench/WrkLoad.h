// Load from a second process for the service's benchmarks: wrk runs a Lua script against a
// server on loopback for a few seconds and its summary comes back as figures (requests, the
// 99th percentile of latency, replies with an error status or failed), beside this process's
// CPU time.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace benchload {

struct Load {
  double requests = 0, seconds = 0, errorStatus = 0, failed = 0, p99Micros = 0;
  std::string problem;
};

inline constexpr int kWrkThreads = 4;

// wrk's own summary, printed in one machine-readable line when the run is done.
inline constexpr const char* kReport = R"lua(
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT %d %d %d %d %d\n", summary.requests, summary.duration,
                         e.status, e.connect + e.read + e.write + e.timeout, latency:percentile(99)))
end
)lua";

// Runs wrk with `connections` keep-alive connections for `seconds` on http://127.0.0.1:port/path,
// its script and output files in `folder`.
inline Load RunWrk(const std::filesystem::path& folder, int port, int connections, const std::string& path,
                   const std::string& script, int seconds) {
  namespace fs = std::filesystem;
  Load load;
  fs::path scriptFile = folder / "load.lua", output = folder / "wrk.out";
  std::ofstream(scriptFile) << script << kReport;
  std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
  std::vector<std::string> args = {"wrk",
                                   "-t",
                                   std::to_string(std::min(kWrkThreads, connections)),
                                   "-c",
                                   std::to_string(connections),
                                   "-d",
                                   std::to_string(seconds) + "s",
                                   "--timeout",
                                   "5s",
                                   "-s",
                                   scriptFile.string(),
                                   url};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, "wrk", &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) {
    load.problem = "cannot run wrk (scripts/install-deps installs it)";
    return load;
  }
  waitpid(pid, nullptr, 0);
  std::ifstream in(output);
  std::string line;
  while (std::getline(in, line)) {
    long long requests, micros, errorStatus, failed, p99;
    if (std::sscanf(line.c_str(), "RESULT %lld %lld %lld %lld %lld", &requests, &micros, &errorStatus, &failed, &p99) ==
        5)
      return {double(requests), micros / 1e6, double(errorStatus), double(failed), double(p99), ""};
  }
  std::stringstream all;
  all << std::ifstream(output).rdbuf();
  load.problem = "wrk gave no result: " + all.str();
  return load;
}

// This process's CPU time so far, in seconds.
inline double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Lets the process open as many files as its hard limit allows (a thousand connections and more).
inline void RaiseOpenFileLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace benchload
