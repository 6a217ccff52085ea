// The buffered stderr log and its writer thread.
#include "server/RequestLog.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace server {
namespace {

class Buffered {
 public:
  Buffered() : _writer([this] { run(); }) {}
  ~Buffered() {
    {
      std::lock_guard lock(_mutex);
      _done = true;
    }
    _wake.notify_one();
    _writer.join();
  }

  void Add(std::string_view line) {
    std::lock_guard lock(_mutex);
    _pending.append(line);
    _pending += '\n';
  }

  // Writes out the buffer; one writer at a time, so lines keep their order.
  void Flush() {
    std::lock_guard writing(_writing);
    std::string out;
    {
      std::lock_guard lock(_mutex);
      out.swap(_pending);
    }
    for (size_t at = 0; at < out.size();) {
      ssize_t n = ::write(STDERR_FILENO, out.data() + at, out.size() - at);
      if (n <= 0) return;  // stderr closed: the lines are dropped, the service goes on
      at += static_cast<size_t>(n);
    }
  }

 private:
  void run() {
    std::unique_lock lock(_mutex);
    while (!_done) {
      _wake.wait_for(lock, std::chrono::milliseconds(100));
      lock.unlock();
      Flush();
      lock.lock();
    }
    lock.unlock();
    Flush();
  }

  std::mutex _writing;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::string _pending;
  bool _done = false;
  std::thread _writer;
};

Buffered& buffered() {
  static Buffered log;
  return log;
}

}  // namespace

RequestLog::Sink RequestLog::Stderr() {
  buffered();  // started before the first request, stopped after the last static that logs
  return [](std::string_view line) { buffered().Add(line); };
}

void RequestLog::Flush() { buffered().Flush(); }

}  // namespace server
