// A gapstrike-verify process of the build, spoken to as the player service speaks to it: a
// request line written to its stdin, its answer line read from its stdout (waiting for it), and
// at the end its stdin closed and its exit status taken.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

class VerifierProcess {
 public:
  explicit VerifierProcess(const std::vector<std::string>& options = {}) {
    signal(SIGPIPE, SIG_IGN);  // a process that has ended fails the write, not the test program
    // Close-on-exec: another verifier started meanwhile must not hold this one's stdin open.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
      throw std::runtime_error("no pipes for gapstrike-verify");
    _pid = fork();
    if (_pid < 0) throw std::runtime_error("cannot start gapstrike-verify");
    if (_pid == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[0]), close(in[1]), close(out[0]), close(out[1]);
      std::vector<std::string> args{GAPSTRIKE_BIN_DIR "/gapstrike-verify"};
      args.insert(args.end(), options.begin(), options.end());
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    _in = in[1];
    _out = out[0];
  }
  ~VerifierProcess() {
    if (_pid > 0) Finish();
    if (_out >= 0) close(_out);
  }
  VerifierProcess(const VerifierProcess&) = delete;
  VerifierProcess& operator=(const VerifierProcess&) = delete;

  // Sends one request line and waits for its answer line (without its "\n"); empty when the
  // process closed its stdout instead.
  std::string Ask(const std::string& request) {
    Send(request + "\n");
    return ReadAnswer();
  }
  // Writes bytes as they are (a request may be written in pieces).
  void Send(const std::string& bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = write(_in, bytes.data() + sent, bytes.size() - sent);
      if (n <= 0) throw std::runtime_error("gapstrike-verify takes no more requests");
      sent += static_cast<size_t>(n);
    }
  }
  std::string ReadAnswer() {
    for (;;) {
      const size_t end = _pending.find('\n');
      if (end != std::string::npos) {
        std::string line = _pending.substr(0, end);
        _pending.erase(0, end + 1);
        return line;
      }
      char buffer[4096];
      const ssize_t n = read(_out, buffer, sizeof buffer);
      if (n <= 0) return "";
      _pending.append(buffer, static_cast<size_t>(n));
    }
  }
  // Closes its stdin and waits for it to end: its exit status (-1 when a signal ended it).
  int Finish() {
    if (_in >= 0) close(_in);
    _in = -1;
    int status = 0;
    waitpid(_pid, &status, 0);
    _pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // What it wrote after the last answer read (once it has ended: all it wrote more).
  std::string Rest() {
    std::string rest;
    for (std::string line = ReadAnswer(); !line.empty(); line = ReadAnswer()) rest += line + "\n";
    return rest + _pending;
  }

 private:
  pid_t _pid = -1;
  int _in = -1, _out = -1;
  std::string _pending;
};
