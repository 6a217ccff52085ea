// The verifier workers: their processes, pipes and the one request each has in flight.
#include "server/VerifierPool.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <sys/eventfd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <utility>

// Runs requests through child processes, pairing one thread with one Worker that owns a process
// and its two pipes. Submit queues a job under the mutex and wakes a thread; work takes it, starts
// the process if none runs, has Ask exchange one line for one line, and passes the verdict to the
// callback with the mutex released. The mutex guards the queue, the counters and the stop flag,
// while a Worker needs no lock because its own thread alone uses it until Stop has joined that
// thread. Stop writes to an eventfd that each pipe wait also polls, so busy threads end early.
extern char** environ;

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

Verdict unavailable(std::string why) { return {Verdict::Kind::Unavailable, {}, std::move(why)}; }

// The verifier's answer line as a verdict; none when it is not an answer (the worker is out of step).
std::optional<Verdict> readAnswer(const std::string& line) {
  // With exceptions turned off, text that is not JSON parses to a discarded value, which fails the
  // is_object test below.
  nlohmann::json answer = nlohmann::json::parse(line, nullptr, false);
  if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean()) return std::nullopt;
  if (!answer["ok"].get<bool>()) {
    auto reason = answer.find("reason");
    if (reason == answer.end() || !reason->is_string()) return std::nullopt;
    return Verdict{Verdict::Kind::Refused, {}, reason->get<std::string>()};
  }
  auto cleared = answer.find("cleared"), ticks = answer.find("ticks");
  if (cleared == answer.end() || ticks == answer.end() || !cleared->is_number_integer() || !ticks->is_number_integer())
    return std::nullopt;
  DailyScore score{cleared->get<int>(), ticks->get<int64_t>()};
  // A confirmed score must still pass the range check, so a Verified verdict never carries one
  // that InRange rejects.
  if (!ScoreTree::InRange(score))
    return Verdict{Verdict::Kind::Refused,
                   {},
                   fmt::format("the score ({} cleared, {} ticks) is out of range", score.Cleared, score.Ticks)};
  return Verdict{Verdict::Kind::Verified, score, ""};
}

}  // namespace

std::string VerifierBesideExecutable() {
  std::error_code ec;
  // On failure this overload returns an empty path instead of throwing, which leaves the bare
  // program name as the result.
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "gapstrike-verify").string();
}

// One child process and its pipes. Everything here runs on the worker's own thread.
class VerifierPool::Worker {
 public:
  Worker(const VerifierOptions& options, int wake) : _options(options), _wake(wake) {}
  ~Worker() { End(); }

  // True while the process runs; one that ended between requests is reaped here.
  bool Running() {
    if (_pid > 0 && waitpid(_pid, nullptr, WNOHANG) == _pid) {
      // The pid is forgotten before End, which then only closes the pipes: once reaped, the number
      // may belong to another process and must not be signalled.
      _pid = -1;
      End();
    }
    return _pid > 0;
  }

  // Starts the process; the reason it could not be started otherwise.
  std::optional<std::string> Start() {
    int in[2], out[2];
    // Close-on-exec keeps these ends out of the other workers' children. A stray copy of a write
    // end would hold the pipe open and hide the end of file that tells Ask its process died. The
    // copies dup2 makes as descriptors 0 and 1 do not inherit the flag, so the child keeps those.
    if (pipe2(in, O_CLOEXEC) != 0) return fmt::format("cannot make a pipe: {}", std::strerror(errno));
    if (pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return fmt::format("cannot make a pipe: {}", std::strerror(errno));
    }
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, in[0], 0);
    posix_spawn_file_actions_adddup2(&files, out[1], 1);
    // A group of its own, so that killing it kills whatever it started; the service's blocked and
    // ignored signals are not the child's.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM}) sigaddset(&defaults, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The attributes set above take effect only when their flags are named here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<std::string> args = {_options.Program};
    args.insert(args.end(), _options.Arguments.begin(), _options.Arguments.end());
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    // The pointers lead into the strings of args, so args must be complete before this loop and
    // stay unchanged until the spawn.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // posix_spawn returns its error number, so the message below is made from that and not from
    // errno.
    int failed = posix_spawn(&_pid, _options.Program.c_str(), &files, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attributes);
    ::close(in[0]);
    ::close(out[1]);
    if (failed != 0) {
      _pid = -1;
      ::close(in[1]);
      ::close(out[0]);
      return fmt::format("cannot start the verifier {}: {}", _options.Program, std::strerror(failed));
    }
    _in = in[1];
    _out = out[0];
    // Only this side's ends are non-blocking, so that a read or write cannot stall past the
    // deadline after poll reports the pipe ready.
    fcntl(_in, F_SETFL, O_NONBLOCK);
    fcntl(_out, F_SETFL, O_NONBLOCK);
    // Bytes left from an earlier process must not be taken for this one's first answer.
    _buffer.clear();
    return std::nullopt;
  }

  // Kills the process (and its group) and reaps it.
  void End() {
    if (_pid > 0) {
      // The child leads its own group, so its pid is also the group's id and the negative number
      // signals the whole group.
      kill(-_pid, SIGKILL);
      kill(_pid, SIGKILL);
      waitpid(_pid, nullptr, 0);
      _pid = -1;
    }
    for (int* fd : {&_in, &_out})
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
  }

  // Writes the request line and reads the answer line by the deadline. A worker that fails here
  // is ended (the next request starts it again).
  Verdict Ask(const std::string& request, Clock::time_point deadline) {
    std::string line = request + "\n";
    size_t written = 0;
    // A pipe may accept only part of a long line, so the loop goes on from the bytes already
    // written; EAGAIN and EINTR just lead to another wait.
    while (written < line.size()) {
      if (auto why = wait(_in, POLLOUT, deadline)) return fail(*why);
      ssize_t n = ::write(_in, line.data() + written, line.size() - written);
      if (n < 0 && errno != EAGAIN && errno != EINTR) return fail("the verifier stopped reading");
      if (n > 0) written += static_cast<size_t>(n);
    }
    // The buffer is searched before waiting, because one read may bring a whole line or only a
    // piece of it.
    for (;;) {
      size_t end = _buffer.find('\n');
      if (end != std::string::npos) {
        std::string answer = _buffer.substr(0, end);
        _buffer.erase(0, end + 1);
        std::optional<Verdict> verdict = readAnswer(answer);
        // A worker that is out of step is ended, since its later lines could no longer be matched
        // to their requests.
        if (!verdict) return fail("the verifier's answer was not one");
        return std::move(*verdict);
      }
      if (auto why = wait(_out, POLLIN, deadline)) return fail(*why);
      char chunk[4096];
      ssize_t n = ::read(_out, chunk, sizeof chunk);
      if (n == 0) return fail("the verifier ended");
      if (n < 0 && errno != EAGAIN && errno != EINTR) return fail("the verifier's output failed");
      if (n > 0) _buffer.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  // Why the wait ended without `fd` being ready, or none when it is.
  std::optional<std::string> wait(int fd, short events, Clock::time_point deadline) {
    for (;;) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return fmt::format("the verification took longer than {} ms", _options.TimeLimit.count());
      pollfd ready[2] = {{fd, events, 0}, {_wake, POLLIN, 0}};
      // Waits last at most a second each, which keeps a long limit within poll's int; a timeout or
      // an interrupted poll goes round again and measures the time left anew.
      int n = poll(ready, 2, static_cast<int>(std::min<long long>(left, 1000)));
      // Stopping is tested first, so it wins over a ready pipe. Nobody reads the eventfd, so it
      // stays readable for every worker.
      if (ready[1].revents & POLLIN) return std::string("the service is stopping");
      if (n > 0) return std::nullopt;  // ready, or an error the read or write then sees
    }
  }

  Verdict fail(std::string why) {
    End();
    return unavailable(std::move(why));
  }

  // Refers to the pool's own options, so a Worker must not outlive its pool.
  const VerifierOptions& _options;
  int _wake;
  pid_t _pid = -1;
  int _in = -1, _out = -1;
  std::string _buffer;
};

VerifierPool::VerifierPool(VerifierOptions options) : _options(std::move(options)) {
  _wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  int workers =
      _options.Workers > 0 ? _options.Workers : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 0; i < workers; ++i) _workers.push_back(std::make_unique<Worker>(_options, _wake));
  // Threads start last, once every Worker exists; each keeps a plain pointer that stays valid
  // until Stop clears the list after the joins.
  for (auto& worker : _workers) _threads.emplace_back([this, w = worker.get()] { work(*w); });
}

VerifierPool::~VerifierPool() {
  Stop();
  if (_wake >= 0) ::close(_wake);
}

bool VerifierPool::Submit(std::string request, Done done) {
  {
    std::lock_guard lock(_mutex);
    if (_stopping || _waiting.size() >= _options.QueueCapacity) return false;
    _waiting.push_back({std::move(request), std::move(done)});
  }
  _ready.notify_one();
  return true;
}

void VerifierPool::Stop() {
  std::deque<Job> refused;
  {
    std::lock_guard lock(_mutex);
    // A repeated call, such as the destructor's after an explicit Stop, ends here, so no thread is
    // joined twice.
    if (_stopping) return;
    _stopping = true;
    // The waiting jobs are moved out so that their callbacks run without the mutex held.
    refused.swap(_waiting);
  }
  uint64_t one = 1;
  ssize_t written = ::write(_wake, &one, sizeof one);
  (void)written;
  _ready.notify_all();
  for (Job& job : refused) job.done(unavailable("the service is stopping"));
  for (std::thread& t : _threads) t.join();
  _workers.clear();
}

size_t VerifierPool::InFlight() {
  std::lock_guard lock(_mutex);
  return _inFlight;
}

size_t VerifierPool::Waiting() {
  std::lock_guard lock(_mutex);
  return _waiting.size();
}

size_t VerifierPool::Started() {
  std::lock_guard lock(_mutex);
  return _started;
}

void VerifierPool::work(Worker& worker) {
  std::unique_lock lock(_mutex);
  for (;;) {
    _ready.wait(lock, [&] { return _stopping || !_waiting.empty(); });
    if (_stopping) return;
    Job job = std::move(_waiting.front());
    _waiting.pop_front();
    ++_inFlight;
    bool starting = !worker.Running();
    if (starting) ++_started;
    lock.unlock();
    // The clock starts before the process does, so a slow start uses up part of the request's time
    // limit.
    auto deadline = Clock::now() + _options.TimeLimit;
    std::optional<std::string> notStarted = starting ? worker.Start() : std::nullopt;
    Verdict verdict = notStarted ? unavailable(*notStarted) : worker.Ask(job.request, deadline);
    job.done(std::move(verdict));
    // The request and the callback's captures are destroyed before the mutex is taken again, and
    // the job counts as in flight until then.
    job = {};
    lock.lock();
    --_inFlight;
  }
}

}  // namespace server
