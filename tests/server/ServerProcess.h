// The gapstrike-server executable run by a test: started in a temp folder of its own (its working
// folder) with its stdout and stderr in one file, killed at the end if it still runs.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace servertest {

class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  const std::filesystem::path& Folder() const { return _folder; }
  pid_t Pid() const { return _pid; }
  void Signal(int signal);
  // The exit status, or -1 when it did not exit normally within `limit`.
  int Wait(std::chrono::milliseconds limit = std::chrono::seconds(10));
  // True once GET /api/parameter on the port answers 200 (within 30 s); false at once if the
  // process ends first.
  bool WaitUntilServing(int port);
  // Of the loopback connections whose client ends are `clients`, how many the server has accepted
  // (it holds their other end) and, of those, how many it has read everything sent on: read from
  // the kernel's tables, so a test can wait on what the server has done rather than sleep.
  struct Held {
    int accepted = 0, read = 0;
  };
  Held Holds(const std::vector<int>& clients) const;
  // How many connections the server holds open (accepted and not yet closed by it), whoever the
  // clients are.
  int Connections() const;
  std::string Output() const;

 private:
  std::filesystem::path _folder;
  pid_t _pid = -1;
};

}  // namespace servertest
