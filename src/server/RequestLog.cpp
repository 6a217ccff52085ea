// The buffered log and its writer thread.
#include "server/RequestLog.h"

#include <unistd.h>

#include <chrono>

namespace server {

RequestLog::RequestLog(int fd) : _fd(fd), _writer([this] { run(); }) {}

RequestLog::~RequestLog() {
  {
    std::lock_guard lock(_mutex);
    _done = true;
  }
  _wake.notify_one();
  _writer.join();
}

RequestLog& RequestLog::Stderr() {
  static RequestLog log(STDERR_FILENO);
  return log;
}

void RequestLog::Add(std::string_view line) {
  std::lock_guard lock(_mutex);
  _pending.append(line);
  _pending += '\n';
}

// One writer at a time, so lines keep their order.
void RequestLog::Flush() {
  std::lock_guard writing(_writing);
  std::string out;
  {
    std::lock_guard lock(_mutex);
    out.swap(_pending);
  }
  for (size_t at = 0; at < out.size();) {
    ssize_t n = ::write(_fd, out.data() + at, out.size() - at);
    if (n <= 0) return;  // the log cannot be written: the lines are dropped, the service goes on
    at += static_cast<size_t>(n);
  }
}

void RequestLog::run() {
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

}  // namespace server
