// The queue of database calls, its threads and the watch that refuses calls past their wait.
#include "server/DatabaseQueue.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace server {

DatabaseQueue::DatabaseQueue(int threads, size_t capacity, std::chrono::milliseconds wait)
    : _capacity(capacity), _wait(wait) {
  for (int i = 0; i < std::max(1, threads); ++i) _threads.emplace_back([this] { work(); });
  _watch = std::thread([this] { watch(); });
}

DatabaseQueue::~DatabaseQueue() { Stop(); }

bool DatabaseQueue::Push(Call call) {
  {
    std::lock_guard lock(_mutex);
    if (_stopping || _waiting.size() >= _capacity) return false;
    _waiting.push_back({Clock::now() + _wait, std::move(call)});
  }
  _ready.notify_one();
  return true;
}

void DatabaseQueue::Stop() {
  std::deque<Waiting> refused;
  {
    std::lock_guard lock(_mutex);
    if (_stopping) return;
    _stopping = true;
    refused.swap(_waiting);
  }
  _ready.notify_all();
  _watchWake.notify_all();
  for (Waiting& w : refused) w.call.Refuse();
  for (std::thread& t : _threads) t.join();
  _watch.join();
}

void DatabaseQueue::work() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _ready.wait(lock, [&] { return _stopping || !_waiting.empty(); });
    if (_waiting.empty()) return;  // stopping
    Waiting next = std::move(_waiting.front());
    _waiting.pop_front();
    lock.unlock();
    // The watch may not have reached a call that is already late.
    if (Clock::now() > next.deadline)
      next.call.Refuse();
    else
      next.call.Run();
    next = {};  // what the call holds (its connection) goes before the thread waits again
    lock.lock();
  }
}

// Sleeps until the oldest call's deadline (or a whole wait when none waits: a call queued
// meanwhile has a later deadline than that wake), then refuses every call past its deadline.
void DatabaseQueue::watch() {
  std::unique_lock lock(_mutex);
  while (!_stopping) {
    Clock::time_point wake = _waiting.empty() ? Clock::now() + _wait : _waiting.front().deadline;
    _watchWake.wait_until(lock, wake, [&] { return _stopping; });
    std::vector<Call> late;
    Clock::time_point now = Clock::now();
    while (!_waiting.empty() && _waiting.front().deadline <= now) {
      late.push_back(std::move(_waiting.front().call));
      _waiting.pop_front();
    }
    if (late.empty()) continue;
    lock.unlock();
    for (Call& call : late) call.Refuse();
    late.clear();
    lock.lock();
  }
}

}  // namespace server
