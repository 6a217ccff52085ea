// The service's log: lines gather in memory that a thread of its own writes out every 100 ms
// (and when the log closes), so a request costs a copy into memory, not a write to the terminal
// or the journal. Nothing is kept once written.
// Each thread adds to a buffer of its own (one of a few, taken in turn by the threads), so the
// I/O threads do not contend on one lock and one buffer; every line carries its number in the
// order of adding, and the writer writes them in that order.
#pragma once
#include <stddef.h>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
  // Writes out every line added before the call, in the order they were added.
  void Flush();
  Sink AsSink() {
    return [this](std::string_view line) { Add(line); };
  }

  // The process's log on stderr.
  static RequestLog& Stderr();

 private:
  struct Line {
    uint64_t Number;
    size_t End;  // in its buffer's text
  };
  // A cache line of its own, so that threads adding to different buffers share none.
  struct alignas(64) Buffer {
    std::mutex Mutex;
    std::string Text;
    std::vector<Line> Lines;
  };
  static constexpr size_t kBuffers = 16;

  void run();

  int _fd;
  std::atomic<uint64_t> _added{0};
  std::array<Buffer, kBuffers> _buffers;
  std::mutex _mutex, _writing;
  std::condition_variable _wake;
  bool _done = false;
  std::thread _writer;
};

}  // namespace server
