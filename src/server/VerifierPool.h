// The processes that play submitted daily replays again: N gapstrike-verify workers, each a child
// process fed one request line at a time on its stdin and answering one line on its stdout. A
// request waits in a bounded queue for a free worker (past the bound Submit refuses it at once), a
// worker thread per process writes it, waits for the answer within the time limit and hands the
// verdict to the caller's callback on that thread. A worker past the limit is killed and started
// again for the next request; one that dies is started again too; either way the request in hand is
// answered Unavailable. Processes start on their first request, so a service that never verifies
// never starts one.
//
//   VerifierPool pool({"/usr/bin/gapstrike-verify", {}, 4, 64, std::chrono::seconds(10)});
//   pool.Submit(R"({"day":"2027-01-02","replay":{...}})", [](Verdict v) { ... });
#pragma once
#include <sys/types.h>

#include <stddef.h>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ScoreTree.h"

namespace server {

struct VerifierOptions {
  std::string Program;                         // the gapstrike-verify executable
  std::vector<std::string> Arguments;          // after the program's name
  int Workers = 0;                             // 0: one per core
  size_t QueueCapacity = 64;                   // requests waiting for a worker; past it Submit refuses
  std::chrono::milliseconds TimeLimit{10000};  // per request, from the worker taking it
};

struct Verdict {
  enum class Kind {
    Verified,     // the re-run matched the claim: Score is its own
    Refused,      // Reason: the verifier's one line naming what is wrong
    Unavailable,  // no verdict (too slow, the worker died, the service stops): Reason says why
  };
  Kind Outcome = Kind::Unavailable;
  DailyScore Score;
  std::string Reason;
};

class VerifierPool {
 public:
  using Done = std::function<void(Verdict&&)>;

  explicit VerifierPool(VerifierOptions options);
  ~VerifierPool();  // stops
  VerifierPool(const VerifierPool&) = delete;
  VerifierPool& operator=(const VerifierPool&) = delete;

  // Queues one request line (no newline in it); false, with nothing queued, when the queue is full
  // or the pool stopped. `done` is called once, on a worker thread (or in Stop).
  bool Submit(std::string request, Done done);
  // Answers what waits Unavailable, kills the workers' processes and joins their threads.
  void Stop();

  // The requests a worker holds, and those waiting for one.
  size_t InFlight();
  size_t Waiting();
  // Worker processes started so far (restarts included).
  size_t Started();

 private:
  struct Job {
    std::string request;
    Done done;
  };
  class Worker;

  void work(Worker& worker);

  VerifierOptions _options;
  std::mutex _mutex;
  std::condition_variable _ready;
  std::deque<Job> _waiting;
  size_t _inFlight = 0;
  size_t _started = 0;
  bool _stopping = false;
  int _wake = -1;  // an eventfd, readable once the pool stops: ends the workers' waits
  std::vector<std::unique_ptr<Worker>> _workers;
  std::vector<std::thread> _threads;
};

// The gapstrike-verify beside the running executable.
std::string VerifierBesideExecutable();

}  // namespace server
