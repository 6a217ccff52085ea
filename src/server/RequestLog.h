// The service's log on stderr: lines gather in a buffer that a thread of its own writes out every
// 100 ms (and at exit), so a request costs a copy into memory, not a write to the terminal or the
// journal. Nothing is kept once written.
#pragma once
#include <functional>
#include <string_view>

namespace server {

class RequestLog {
 public:
  using Sink = std::function<void(std::string_view line)>;
  // The process's stderr log; lines written from any thread.
  static Sink Stderr();
  // Writes out what the buffer holds now.
  static void Flush();
};

}  // namespace server
