// The native side of the request interface: one worker thread per request runs Http::Send, and
// its outcome waits in a queue until the main thread's Poll() runs the completion. No worker is
// left behind: Poll() joins the workers that have finished, and Shutdown() (at exit) cancels the
// requests still on the wire and joins their workers within its limit, so no thread runs while
// the process's statics are destroyed. A worker holds the shared queue by a shared pointer; a
// reset only makes its outcome stale, and stale outcomes are dropped (on the polling thread,
// where their completions were made).
#include "net/HttpClient.h"
#include "net/HttpResults.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/Log.h"
#include "core/ProcessState.h"

namespace engine {
namespace {

struct Finished {
  uint64_t generation;
  HttpCompletion done;
  HttpOutcome outcome;
};

struct Queue {
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Finished> finished;
  uint64_t generation = 0;                         // a reset starts a new one; outcomes of older ones are stale
  std::size_t inFlight = 0;                        // of the current generation: started, completion not yet run
  std::atomic<bool> cancelled{false};              // set at shutdown: requests on the wire end early
  std::map<std::thread::id, std::thread> workers;  // started and not yet joined
  std::vector<std::thread::id> ended;              // workers whose request is done, to be joined
};

// The last resort for a run that never called Shutdown: the workers end before the statics that
// were made before the queue (the log, curl's global state) are destroyed.
struct ShutdownAtExit {
  ~ShutdownAtExit() { HttpClient::Shutdown(HttpClient::kShutdownLimit); }
};

const std::shared_ptr<Queue>& queue() {
  static const auto q = std::make_shared<Queue>();
  static ShutdownAtExit shutdownAtExit;  // made after the queue: destroyed before it
  return q;
}

// Hands the workers that have ended over to be joined (one detached at a shutdown is not listed).
void takeEnded(Queue& q, std::vector<std::thread>& ended) {
  for (const std::thread::id id : q.ended) {
    auto it = q.workers.find(id);
    if (it == q.workers.end()) continue;
    ended.push_back(std::move(it->second));
    q.workers.erase(it);
  }
  q.ended.clear();
}

const bool registered = ProcessState::Register([] { HttpClient::Reset(); });

HttpOutcome send(const HttpRequest& request, const std::atomic<bool>& cancelled) {
  HttpOutcome outcome;
  try {
    outcome.Response = Http::Send(request, &cancelled);
  } catch (const HttpError& e) {
    outcome.Error = e;
  } catch (const std::exception& e) {  // a request the engine refuses to send (a bad time-out)
    outcome.Error = HttpError(HttpErrorKind::Network, "HTTP " + request.Method + " " + request.Url + ": " + e.what());
  }
  return outcome;
}

// Takes the finished outcomes out of the queue; those of the current generation leave the count
// in flight as they are taken. The workers that have ended are handed back to be joined.
std::deque<Finished> takeFinished(Queue& q, uint64_t& generation, std::vector<std::thread>& ended) {
  std::lock_guard lock(q.mutex);
  std::deque<Finished> taken;
  taken.swap(q.finished);
  generation = q.generation;
  for (const Finished& f : taken)
    if (f.generation == generation) --q.inFlight;
  takeEnded(q, ended);
  return taken;
}

void join(std::vector<std::thread>& threads) {
  for (std::thread& t : threads) t.join();  // each has ended its work: the join is immediate
  threads.clear();
}

}  // namespace

void HttpClient::Start(HttpRequest request, HttpCompletion done) {
  (void)registered;
  HttpResults::Begin();  // the current world delivers the outcome
  // The default time-out is read here, on the caller's thread, where it is set.
  if (!request.Timeout) request.Timeout = Http::DefaultTimeout();
  const std::shared_ptr<Queue>& q = queue();
  std::lock_guard lock(q->mutex);
  const uint64_t generation = q->generation;
  ++q->inFlight;
  std::thread worker([q, generation, request = std::move(request), done = std::move(done)]() mutable {
    HttpOutcome outcome = send(request, q->cancelled);
    std::lock_guard lock(q->mutex);
    q->finished.push_back({generation, std::move(done), std::move(outcome)});
    q->ended.push_back(std::this_thread::get_id());
    q->changed.notify_all();
  });
  const std::thread::id id = worker.get_id();
  q->workers.emplace(id, std::move(worker));  // under the lock: the worker reports its end after this
}

void HttpClient::Poll() {
  uint64_t generation = 0;
  std::vector<std::thread> ended;
  std::deque<Finished> finished = takeFinished(*queue(), generation, ended);
  join(ended);
  for (Finished& f : finished) {
    if (f.generation != generation || !f.done) continue;
    try {
      f.done(f.outcome);
    } catch (const std::exception& e) {  // one failing completion does not keep the others from running
      Log::Write(std::string("HTTP completion failed: ") + e.what());
    }
  }
}

bool HttpClient::Drain(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Queue& q = *queue();
  while (true) {
    Poll();
    std::unique_lock lock(q.mutex);
    if (q.inFlight == 0) return true;
    if (!q.changed.wait_until(lock, deadline, [&] { return !q.finished.empty() || q.inFlight == 0; })) return false;
  }
}

std::size_t HttpClient::InFlight() {
  Queue& q = *queue();
  std::lock_guard lock(q.mutex);
  return q.inFlight;
}

std::size_t HttpClient::Workers() {
  Queue& q = *queue();
  std::lock_guard lock(q.mutex);
  return q.workers.size();
}

bool HttpClient::Shutdown(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  Queue& q = *queue();
  q.cancelled = true;
  std::vector<std::thread> ended;
  std::size_t left = 0;
  {
    std::unique_lock lock(q.mutex);
    q.changed.wait_until(lock, deadline, [&] {
      takeEnded(q, ended);
      return q.workers.empty();
    });
    left = q.workers.size();
    // A worker that outlives the limit is left to end on its own; it holds the queue alive.
    for (auto& [id, worker] : q.workers) worker.detach();
    q.workers.clear();
    ++q.generation;
    q.inFlight = 0;
  }
  join(ended);
  q.cancelled = false;
  if (left) Log::Write("HTTP: " + std::to_string(left) + " requests did not end within the shutdown limit");
  return left == 0;
}

void HttpClient::Reset() {
  Queue& q = *queue();
  std::deque<Finished> dropped;  // destroyed after the lock is released
  std::lock_guard lock(q.mutex);
  ++q.generation;
  q.inFlight = 0;
  dropped.swap(q.finished);
}

}  // namespace engine
