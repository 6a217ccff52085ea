// Starting and removing the tests' PostgreSQL cluster.
#include "PostgresCluster.h"

#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/FreePort.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// The newest installed version's bin folder, or empty.
fs::path findBinaries() {
  fs::path best;
  // With an error code, a folder that does not exist gives an empty iteration instead of an
  // exception, and the result stays empty.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    fs::path bin = entry.path() / "bin";
    // Versions are compared as numbers, since as text 9 would beat 16. best ends in bin, so its
    // version is the name of its parent folder.
    if (fs::exists(bin / "initdb") && fs::exists(bin / "postgres") &&
        (best.empty() || std::stoi(entry.path().filename()) > std::stoi(best.parent_path().filename())))
      best = bin;
  }
  return best;
}

// Starts a program as `user` (when we are root) with its output in `log`. The child gets SIGQUIT
// (postgres: immediate shutdown) if the test program dies first.
pid_t spawn(const passwd* user, const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid != 0) return pid;
  int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  dup2(fd, 1);
  dup2(fd, 2);
  if (user && (setgroups(0, nullptr) != 0 || setgid(user->pw_gid) != 0 || setuid(user->pw_uid) != 0)) _exit(126);
  prctl(PR_SET_PDEATHSIG, SIGQUIT);
  if (getppid() != parent) _exit(1);
  execv(argv[0], argv.data());
  _exit(127);
}

std::string tail(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  return s.size() > 2000 ? s.substr(s.size() - 2000) : s;
}

}  // namespace

// The first call starts the cluster and later calls share it; the static's destructor stops it
// when the program ends.
PostgresCluster& PostgresCluster::Shared() {
  static PostgresCluster cluster;
  return cluster;
}

PostgresCluster::PostgresCluster() {
  fs::path bin = findBinaries();
  if (bin.empty()) {
    _problem = "no PostgreSQL binaries under /usr/lib/postgresql/*/bin (scripts/install-deps installs them)";
    return;
  }
  _installed = true;
  const passwd* user = nullptr;
  if (geteuid() == 0) {
    user = getpwnam("postgres");
    if (!user) {
      _problem = "running as root and there is no \"postgres\" system user to run the cluster as";
      return;
    }
  }
  char folder[] = "/tmp/gapstrike-pg-XXXXXX";
  if (!mkdtemp(folder)) {
    _problem = "cannot make a temp folder for the cluster";
    return;
  }
  _folder = folder;
  if (user && chown(folder, user->pw_uid, user->pw_gid) != 0) {
    _problem = "cannot give the cluster's temp folder to the postgres user";
    return;
  }
  std::string data = _folder + "/data", log = _folder + "/log";

  pid_t initdb = spawn(user,
                       {(bin / "initdb").string(), "-D", data, "-U", "postgres", "--auth=trust", "--no-sync", "-E",
                        "UTF8", "--locale=C"},
                       log);
  int status = 0;
  waitpid(initdb, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    _problem = "initdb failed:\n" + tail(log);
    return;
  }

  _port = FreeLoopbackPort();
  _postmaster = spawn(
      user,
      {(bin / "postgres").string(), "-D", data, "-p", std::to_string(_port), "-k", _folder, "-c",
       "listen_addresses=127.0.0.1", "-c", "fsync=off", "-c", "synchronous_commit=off", "-c", "full_page_writes=off"},
      log);
  std::string info = conninfo("postgres");
  // A busy machine may take many seconds to start it: the wait ends when it answers or dies.
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < end) {
    if (PQping(info.c_str()) == PQPING_OK) return;
    if (waitpid(_postmaster, &status, WNOHANG) == _postmaster) {
      _postmaster = -1;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  _problem = "the postmaster did not start:\n" + tail(log);
}

PostgresCluster::~PostgresCluster() {
  // The server has to be gone before its data folder is removed, hence the wait after the signal.
  if (_postmaster > 0) {
    kill(_postmaster, SIGINT);  // fast shutdown
    waitpid(_postmaster, nullptr, 0);
  }
  if (!_folder.empty()) {
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }
}

std::string PostgresCluster::conninfo(const std::string& database) const {
  return "host=127.0.0.1 port=" + std::to_string(_port) + " user=postgres dbname=" + database;
}

// The postmaster first on SIGSTOP (so it starts no new process meanwhile), last on SIGCONT.
void PostgresCluster::signalAll(int signal) {
  std::vector<pid_t> children;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == _postmaster) children.push_back(std::stoi(entry.path().filename().string()));
  }
  if (signal == SIGSTOP) kill(_postmaster, signal);
  for (pid_t child : children) kill(child, signal);
  if (signal != SIGSTOP) kill(_postmaster, signal);
}

void PostgresCluster::Freeze() { signalAll(SIGSTOP); }
void PostgresCluster::Thaw() { signalAll(SIGCONT); }

std::string PostgresCluster::CreateDatabase() {
  // The process ID and a counter make names such as test_4711_1. They hold only lower-case
  // letters, digits and underscores, so the SQL needs no quoting.
  std::string name = "test_" + std::to_string(getpid()) + "_" + std::to_string(++_databases);
  PGconn* c = PQconnectdb(conninfo("postgres").c_str());
  PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  // The message is copied before PQfinish frees the connection that owns it. A failed connection
  // ends up here too, because PQexec then gives no successful result.
  std::string error = PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + error);
  return conninfo(name);
}

}  // namespace servertest
