// Plain TCP clients for the tests that play a misbehaving or very busy client: connections that
// send a request a byte at a time, that stay open without a word, or that come by the thousand.
#pragma once
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace servertest {

// A socket (blocking) connected to 127.0.0.1:port from the loopback address `from`, or -1.
int ConnectLoopback(int port, const char* from = "127.0.0.1");
// Sends `request` and reads until the peer closes or `limit` passes; what arrived.
std::string Exchange(int fd, const std::string& request, std::chrono::milliseconds limit);
// Sends `request` and reads one whole reply (or what arrived until the peer closed or `limit`).
std::string Ask(int fd, const std::string& request, std::chrono::milliseconds limit = std::chrono::seconds(10));
// Tests `condition` every 5 ms until it holds or `limit` passes; its last value.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(20));
// Waits up to `limit` for the peer to close the connection (a read of 0 or an error).
bool ClosedByPeer(int fd, std::chrono::milliseconds limit);
// Raises this process's open-file limit to its hard limit (every connection is a descriptor).
void RaiseDescriptorLimit();

// `count` connections that each send `text` one byte a second, from a thread of their own, until
// destroyed (or until the server closes them).
class Drippers {
 public:
  Drippers(int port, int count, std::string text);
  ~Drippers();
  Drippers(const Drippers&) = delete;
  Drippers& operator=(const Drippers&) = delete;

  int Connected() const { return static_cast<int>(_sockets.size()); }
  const std::vector<int>& Sockets() const { return _sockets; }
  // How many the server has closed so far.
  int ClosedByServer() const { return _closed.load(); }

 private:
  std::vector<int> _sockets;
  std::string _text;
  std::atomic<bool> _stop{false};
  std::atomic<int> _closed{0};
  std::thread _thread;
};

// `count` keep-alive connections that each send one GET of `path` at once and read the whole reply;
// the number of replies with status 200 that arrived within `limit`.
int ConcurrentGets(int port, int count, const std::string& path, std::chrono::milliseconds limit);

}  // namespace servertest
