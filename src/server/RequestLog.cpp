// The buffered log, its per-thread buffers and its writer thread.
#include "server/RequestLog.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace server {
namespace {

// The buffer a thread adds to: the threads take them in turn as they first log.
size_t bufferOfThisThread(size_t buffers) {
  static std::atomic<size_t> next{0};
  thread_local size_t mine = next++;
  return mine % buffers;
}

}  // namespace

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

// The number is taken under the buffer's lock, so a Flush, which holds every buffer's lock at
// once, sees no line without every line numbered before it.
void RequestLog::Add(std::string_view line) {
  Buffer& buffer = _buffers[bufferOfThisThread(kBuffers)];
  std::lock_guard lock(buffer.Mutex);
  buffer.Text.append(line);
  buffer.Text += '\n';
  buffer.Lines.push_back({_added.fetch_add(1, std::memory_order_relaxed), buffer.Text.size()});
}

// One writer at a time, so lines keep their order.
void RequestLog::Flush() {
  std::lock_guard writing(_writing);
  std::array<std::string, kBuffers> texts;
  std::array<std::vector<Line>, kBuffers> lines;
  {
    std::array<std::unique_lock<std::mutex>, kBuffers> locks;
    for (size_t i = 0; i < kBuffers; ++i) locks[i] = std::unique_lock(_buffers[i].Mutex);
    for (size_t i = 0; i < kBuffers; ++i) {
      texts[i].swap(_buffers[i].Text);
      lines[i].swap(_buffers[i].Lines);
    }
  }
  // Each buffer's lines are in order already: merged by number, buffer by buffer.
  struct Piece {
    uint64_t number;
    std::string_view text;
  };
  std::vector<Piece> pieces;
  size_t bytes = 0;
  for (size_t i = 0; i < kBuffers; ++i) {
    size_t begin = 0;
    for (const Line& line : lines[i]) {
      pieces.push_back({line.Number, std::string_view(texts[i]).substr(begin, line.End - begin)});
      begin = line.End;
    }
    bytes += texts[i].size();
  }
  std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.number < b.number; });
  std::string out;
  out.reserve(bytes);
  for (const Piece& piece : pieces) out.append(piece.text);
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
