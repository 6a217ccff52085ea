// The native side of the request interface: one worker thread per request runs Http::Send, and
// its outcome waits in a queue until the main thread's Poll() runs the completion. A worker
// holds the shared queue by a shared pointer, so a request still on the wire at exit or after a
// reset finds the queue alive; a reset only makes its outcome stale, and stale outcomes are
// dropped (on the polling thread, where their completions were made).
#include "net/HttpClient.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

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
  uint64_t generation = 0;   // a reset starts a new one; outcomes of older ones are stale
  std::size_t inFlight = 0;  // of the current generation: started, completion not yet run
};

const std::shared_ptr<Queue>& queue() {
  static const auto q = std::make_shared<Queue>();
  return q;
}

const bool registered = ProcessState::Register([] { HttpClient::Reset(); });

HttpOutcome send(const HttpRequest& request) {
  HttpOutcome outcome;
  try {
    outcome.Response = Http::Send(request);
  } catch (const HttpError& e) {
    outcome.Error = e;
  } catch (const std::exception& e) {  // a request the engine refuses to send (a bad time-out)
    outcome.Error = HttpError(HttpErrorKind::Network, "HTTP " + request.Method + " " + request.Url + ": " + e.what());
  }
  return outcome;
}

// Takes the finished outcomes out of the queue; those of the current generation leave the count
// in flight as they are taken.
std::deque<Finished> takeFinished(Queue& q, uint64_t& generation) {
  std::lock_guard lock(q.mutex);
  std::deque<Finished> taken;
  taken.swap(q.finished);
  generation = q.generation;
  for (const Finished& f : taken)
    if (f.generation == generation) --q.inFlight;
  return taken;
}

}  // namespace

void HttpClient::Start(HttpRequest request, HttpCompletion done) {
  (void)registered;
  // The default time-out is read here, on the caller's thread, where it is set.
  if (!request.Timeout) request.Timeout = Http::DefaultTimeout();
  const std::shared_ptr<Queue>& q = queue();
  uint64_t generation;
  {
    std::lock_guard lock(q->mutex);
    generation = q->generation;
    ++q->inFlight;
  }
  std::thread([q, generation, request = std::move(request), done = std::move(done)]() mutable {
    HttpOutcome outcome = send(request);
    std::lock_guard lock(q->mutex);
    q->finished.push_back({generation, std::move(done), std::move(outcome)});
    q->changed.notify_all();
  }).detach();
}

void HttpClient::Poll() {
  uint64_t generation = 0;
  for (Finished& f : takeFinished(*queue(), generation)) {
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

void HttpClient::Reset() {
  Queue& q = *queue();
  std::deque<Finished> dropped;  // destroyed after the lock is released
  std::lock_guard lock(q.mutex);
  ++q.generation;
  q.inFlight = 0;
  dropped.swap(q.finished);
}

}  // namespace engine
