// The service's buffered log: lines added from many threads at once come out whole, each once,
// in the order they were added, whatever the buffer each thread adds to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/RequestLog.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A log into a file of the test's own, and the lines it holds once the log is closed.
class LogFile {
 public:
  LogFile() : _folder(MakeTempFolder("gapstrike-log")) {
    _fd = ::open((_folder / "requests.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Log = std::make_unique<server::RequestLog>(_fd);
  }
  ~LogFile() {
    Log.reset();
    ::close(_fd);
    fs::remove_all(_folder);
  }
  std::vector<std::string> Close() {
    Log.reset();
    std::vector<std::string> lines;
    std::ifstream in(_folder / "requests.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::unique_ptr<server::RequestLog> Log;

 private:
  fs::path _folder;
  int _fd = -1;
};

// Threads that take turns, one line each, hand to hand: a line added after another has returned
// must be written after it, though the two threads add to buffers of their own.
TEST(RequestLog, LinesAddedOneAfterAnotherByDifferentThreadsKeepTheirOrder) {
  LogFile file;
  constexpr int kThreads = 4, kLines = 400;
  std::atomic<int> turn{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = t; i < kLines; i += kThreads) {
        for (int now = turn.load(); now != i; now = turn.load()) turn.wait(now);
        file.Log->Add("line " + std::to_string(i));
        if (i % 29 == 0) file.Log->Flush();  // some written between turns, some by the writer thread
        turn.store(i + 1);
        turn.notify_all();
      }
    });
  for (std::thread& t : threads) t.join();
  std::vector<std::string> lines = file.Close();
  ASSERT_EQ(lines.size(), size_t{kLines});
  for (int i = 0; i < kLines; ++i) ASSERT_EQ(lines[i], "line " + std::to_string(i)) << "at line " << i;
}

// Threads adding at once while another flushes: every line once and whole, each thread's in order.
TEST(RequestLog, LinesAddedAtOnceFromManyThreadsAreEachWrittenOnceAndWhole) {
  LogFile file;
  constexpr int kThreads = 8, kLines = 5000;
  std::atomic<bool> adding{true};
  std::thread flusher([&] {
    while (adding) file.Log->Flush();
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) file.Log->Add("thread " + std::to_string(t) + " line " + std::to_string(i));
    });
  for (std::thread& t : threads) t.join();
  adding = false;
  flusher.join();
  std::map<int, int> next;  // per thread, the line it must write next
  size_t count = 0;
  for (const std::string& line : file.Close()) {
    int thread = -1, index = -1;
    ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &thread, &index), 2) << "a line not whole: " << line;
    ASSERT_EQ(line, "thread " + std::to_string(thread) + " line " + std::to_string(index));
    ASSERT_EQ(index, next[thread]++) << "thread " << thread << "'s lines out of order";
    ++count;
  }
  EXPECT_EQ(count, size_t{kThreads} * kLines);
}

}  // namespace
