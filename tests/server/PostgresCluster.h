// A throwaway PostgreSQL cluster for the tests: initdb in a temp folder, a postmaster on a free
// loopback port, removed again at the end of the test program. Run as root, the cluster runs as the
// "postgres" system user (postgres refuses root). The postmaster dies with the test program.
#pragma once
#include <string>
#include <sys/types.h>

namespace servertest {

class PostgresCluster {
 public:
  // The program's cluster, started on first use.
  static PostgresCluster& Shared();
  ~PostgresCluster();

  // False when no PostgreSQL binaries are installed; Problem() then says so (a reason to skip).
  bool Installed() const { return _installed; }
  // Empty when the cluster runs; otherwise what went wrong.
  const std::string& Problem() const { return _problem; }
  // A connection string to a new, empty database of its own.
  std::string CreateDatabase();
  // Stops (SIGSTOP) or resumes (SIGCONT) the postmaster and every process it started: a database
  // that takes connections into its listen queue and never answers.
  void Freeze();
  void Thaw();

 private:
  PostgresCluster();
  std::string conninfo(const std::string& database) const;
  void signalAll(int signal);

  bool _installed = false;
  std::string _problem;
  std::string _folder;
  int _port = 0;
  pid_t _postmaster = -1;
  int _databases = 0;
};

}  // namespace servertest
