// The service's log: lines gather in a buffer that a thread of its own writes out every 100 ms
// (and when the log closes), so a request costs a copy into memory, not a write to the terminal
// or the journal. Nothing is kept once written.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace server {

class RequestLog {
 public:
  using Sink = std::function<void(std::string_view line)>;

  // Writes to `fd` (left open at the end).
  explicit RequestLog(int fd);
  ~RequestLog();  // writes out what is left
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;

  // Adds a line; from any thread.
  void Add(std::string_view line);
  // Writes out what the buffer holds now.
  void Flush();
  Sink AsSink() {
    return [this](std::string_view line) { Add(line); };
  }

  // The process's log on stderr.
  static RequestLog& Stderr();

 private:
  void run();

  int _fd;
  std::mutex _mutex, _writing;
  std::condition_variable _wake;
  std::string _pending;
  bool _done = false;
  std::thread _writer;
};

}  // namespace server
