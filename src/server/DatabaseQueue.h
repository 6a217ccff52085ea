// The database threads of the player service and the calls that wait for them, first come first
// served. A call waits at most `wait` for a thread: past it the database is too slow or frozen,
// and the call is refused (its Refuse runs, on the queue's watch thread) so that the client hears
// within seconds, long before its own time-out, instead of when the database returns. Past
// `capacity` waiting calls a new one is refused at once.
//
//   DatabaseQueue queue(8, 4096, std::chrono::seconds(2));
//   queue.Push({[] { /* the store call */ }, [] { /* answer 503 */ }});
//   queue.Stop();  // refuses what waits, lets the running calls end
#pragma once
#include <stddef.h>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace server {

class DatabaseQueue {
 public:
  struct Call {
    std::function<void()> Run;     // on a database thread
    std::function<void()> Refuse;  // instead of Run, when the call waited too long or the queue stops
  };

  DatabaseQueue(int threads, size_t capacity, std::chrono::milliseconds wait);
  ~DatabaseQueue();  // stops
  DatabaseQueue(const DatabaseQueue&) = delete;
  DatabaseQueue& operator=(const DatabaseQueue&) = delete;

  // Queues the call; false (and nothing queued) when `capacity` calls wait already or the queue
  // has stopped.
  bool Push(Call call);
  // Takes no more calls, refuses those that wait, and returns once the running ones have ended
  // (the store's own deadlines end them; PlayerDatabase::Interrupt ends them sooner). Safe to call
  // twice.
  void Stop();

 private:
  using Clock = std::chrono::steady_clock;
  struct Waiting {
    Clock::time_point deadline;
    Call call;
  };

  void work();
  void watch();

  size_t _capacity;
  std::chrono::milliseconds _wait;
  std::mutex _mutex;
  std::condition_variable _ready, _watchWake;
  std::deque<Waiting> _waiting;  // oldest first: its deadline is the nearest
  bool _stopping = false;
  std::vector<std::thread> _threads;
  std::thread _watch;
};

}  // namespace server
