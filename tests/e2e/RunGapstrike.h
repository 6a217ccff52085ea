// Runs the gapstrike executable of the build for an end-to-end test: a shell command line of
// arguments, its exit status and what it wrote to stdout and stderr (kept in files of `dir`).
// `prefix` goes before the command (an environment, a virtual display: "xvfb-run -a").
#pragma once
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

struct GapstrikeRun {
  int status = -1;
  std::string out, err;
};

inline std::string ReadWholeFile(const std::filesystem::path& file) {
  std::stringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  return text.str();
}

inline GapstrikeRun RunGapstrike(const std::string& args, const std::filesystem::path& dir,
                                 const std::string& prefix = "") {
  const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
  const std::string cmd = prefix + " " GAPSTRIKE_BIN_DIR "/gapstrike " + args + " >" + out + " 2>" + err;
  const int rc = std::system(cmd.c_str());
  return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, ReadWholeFile(out), ReadWholeFile(err)};
}
