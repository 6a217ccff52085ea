// Starting, signalling and waiting for the server executable.
#include "ServerProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "support/TempFolder.h"

extern char** environ;

namespace servertest {

ServerProcess::ServerProcess(std::vector<std::string> args) {
  _folder = MakeTempFolder("gapstrike-server-cli");
  std::string program = GAPSTRIKE_BIN_DIR "/gapstrike-server";
  args.insert(args.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  std::string out = (_folder / "output").string();
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  posix_spawn_file_actions_addchdir_np(&files, _folder.c_str());
  EXPECT_EQ(posix_spawn(&_pid, program.c_str(), &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
}

ServerProcess::~ServerProcess() {
  if (_pid > 0) {
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
  }
  std::filesystem::remove_all(_folder);
}

void ServerProcess::Signal(int signal) { kill(_pid, signal); }

int ServerProcess::Wait(std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  do {
    int status = 0;
    if (waitpid(_pid, &status, WNOHANG) == _pid) {
      _pid = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < end);
  return -1;
}

// A busy machine (or a sanitizer build) may take seconds to start it: the limit is generous, and
// the wait ends as soon as it answers or exits.
bool ServerProcess::WaitUntilServing(int port) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(1);
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < end) {
    if (auto res = client.Get("/api/parameter")) return res->status == 200;
    siginfo_t ended{};  // WNOWAIT: the exit status stays for Wait
    if (waitid(P_PID, _pid, &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == _pid) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

std::string ServerProcess::Output() const {
  std::ifstream in(_folder / "output");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// /proc/PID/fd names each socket "socket:[INODE]"; /proc/net/tcp has a line per IPv4 socket:
// "sl local rem st tx_queue:rx_queue tr:when retrnsmt uid timeout inode", addresses as HEX:PORT.
namespace {

struct Socket {
  int remotePort = 0;
  unsigned long unread = 0;  // bytes received that the owner has not read
};

// The IPv4 TCP sockets process `pid` holds that have a peer (not its listening socket).
std::vector<Socket> connectedSockets(pid_t pid) {
  std::set<unsigned long> inodes;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    std::string target = std::filesystem::read_symlink(entry.path(), ec).string();
    if (target.starts_with("socket:[")) inodes.insert(std::stoul(target.substr(8)));
  }
  std::vector<Socket> sockets;
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the column names
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout;
    unsigned long inode = 0;
    fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
    int remotePort = std::stoi(remote.substr(remote.find(':') + 1), nullptr, 16);
    if (inodes.count(inode) && remotePort != 0)
      sockets.push_back({remotePort, std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16)});
  }
  return sockets;
}

}  // namespace

ServerProcess::Held ServerProcess::Holds(const std::vector<int>& clients) const {
  std::set<int> clientPorts;
  for (int fd : clients) {
    sockaddr_in local{};
    socklen_t size = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0) clientPorts.insert(ntohs(local.sin_port));
  }
  Held held;
  for (const Socket& s : connectedSockets(_pid)) {
    if (!clientPorts.count(s.remotePort)) continue;
    ++held.accepted;
    if (s.unread == 0) ++held.read;
  }
  return held;
}

int ServerProcess::Connections() const { return static_cast<int>(connectedSockets(_pid).size()); }

}  // namespace servertest
