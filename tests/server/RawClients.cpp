// Socket-level clients of the server tests.
#include "RawClients.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace servertest {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

int millisLeft(Clock::time_point end) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// True once `reply` holds a whole response: its headers and Content-Length bytes of body.
bool wholeReply(const std::string& reply) {
  size_t end = reply.find("\r\n\r\n");
  if (end == std::string::npos) return false;
  size_t at = reply.find("Content-Length: ");
  if (at == std::string::npos || at > end) return true;
  return reply.size() >= end + 4 + std::strtoul(reply.c_str() + at + 16, nullptr, 10);
}

}  // namespace

int ConnectLoopback(int port, const char* from) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in source{};
  source.sin_family = AF_INET;
  inet_pton(AF_INET, from, &source.sin_addr);
  sockaddr_in a = loopback(port);
  if (bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

namespace {

// Reads into `reply` until `done` says it is whole, the peer closes, or `end` passes.
void readUntil(int fd, std::string& reply, Clock::time_point end, const std::function<bool(const std::string&)>& done) {
  char buffer[4096];
  while (!done(reply)) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, millisLeft(end)) <= 0) break;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    reply.append(buffer, static_cast<size_t>(n));
  }
}

}  // namespace

std::string Exchange(int fd, const std::string& request, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  if (!request.empty()) send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  readUntil(fd, reply, end, [](const std::string&) { return false; });
  return reply;
}

std::string Ask(int fd, const std::string& request, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string reply;
  readUntil(fd, reply, end, wholeReply);
  return reply;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  while (!condition()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool ClosedByPeer(int fd, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, millisLeft(end)) <= 0) return false;
    if (recv(fd, buffer, sizeof buffer, 0) <= 0) return true;
  }
}

void RaiseDescriptorLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_NOFILE, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_NOFILE, &limit);
}

Drippers::Drippers(int port, int count, std::string text) : _text(std::move(text)) {
  for (int i = 0; i < count; ++i)
    if (int fd = ConnectLoopback(port); fd >= 0) _sockets.push_back(fd);
  _thread = std::thread([this] {
    for (size_t sent = 0; !_stop && sent < _text.size(); ++sent) {
      int closed = 0;
      for (int fd : _sockets) {
        char byte = _text[sent];
        if (send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) ++closed;
      }
      _closed = closed;
      for (int i = 0; i < 10 && !_stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  });
}

Drippers::~Drippers() {
  _stop = true;
  _thread.join();
  for (int fd : _sockets) close(fd);
}

int ConcurrentGets(int port, int count, const std::string& path, std::chrono::milliseconds limit) {
  auto end = Clock::now() + limit;
  std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  std::vector<pollfd> fds;
  std::vector<std::string> replies(count);
  std::vector<bool> sent(count, false);
  for (int i = 0; i < count; ++i) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(port);
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    fds.push_back({fd, POLLOUT, 0});
  }
  int open = count;
  char buffer[8192];
  while (open > 0 && millisLeft(end) > 0) {
    if (poll(fds.data(), fds.size(), millisLeft(end)) <= 0) break;
    for (int i = 0; i < count; ++i) {
      pollfd& p = fds[i];
      if (p.fd < 0 || p.revents == 0) continue;
      if (!sent[i] && (p.revents & POLLOUT)) {
        sent[i] = send(p.fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size());
        p.events = POLLIN;
        continue;
      }
      ssize_t n = recv(p.fd, buffer, sizeof buffer, 0);
      if (n > 0) replies[i].append(buffer, static_cast<size_t>(n));
      if (n <= 0 || wholeReply(replies[i])) {
        close(p.fd);
        p.fd = -1;
        --open;
      }
    }
  }
  int ok = 0;
  for (int i = 0; i < count; ++i) {
    if (fds[i].fd >= 0) close(fds[i].fd);
    if (replies[i].starts_with("HTTP/1.1 200 ") && wholeReply(replies[i])) ++ok;
  }
  return ok;
}

}  // namespace servertest
