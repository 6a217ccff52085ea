// Test helpers for real HTTP on loopback: a cpp-httplib server that records every request and
// answers with a reply the test chooses, a listener that accepts connections and never answers,
// and a port where nothing listens.
#pragma once
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/FreePort.h"

namespace testing_http {

struct Received {
  std::string Method;
  std::string Path;  // the request target as sent, query included
  std::string ContentType;
  std::string Body;
};

// Waits (briefly) until a server started on another thread accepts requests.
inline void WaitUntilRunning(httplib::Server& server) {
  for (int i = 0; i < 5000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class LoopbackServer {
 public:
  LoopbackServer() {
    server_.set_tcp_nodelay(true);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      received_.push_back({req.method, req.target, req.get_header_value("Content-Type"), req.body});
      released_.wait(lock, [this] { return !held_; });
      auto only = byMethod_.find(req.method);
      const auto& [status, body] = only != byMethod_.end() ? only->second : std::pair(status_, body_);
      res.status = status;
      res.set_content(body, "application/json");
    };
    server_.Get(".*", handler);
    server_.Post(".*", handler);
    server_.Put(".*", handler);
    server_.Delete(".*", handler);
    server_.Patch(".*", handler);
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server: cannot bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    WaitUntilRunning(server_);
  }
  ~LoopbackServer() {
    Release();
    server_.stop();
    thread_.join();
  }
  // Base URL, without a trailing slash.
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The reply to every following request (forgetting the replies by method).
  void Reply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    status_ = status;
    body_ = std::move(body);
    byMethod_.clear();
  }
  // The reply to the following requests of one method ("PUT"), before the one to all.
  void ReplyTo(const std::string& method, int status, std::string body) {
    std::lock_guard lock(mutex_);
    byMethod_[method] = {status, std::move(body)};
  }
  // While held, requests are taken and recorded but their replies wait for Release: a test can
  // look at the game while a request is surely still on the wire.
  void Hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }
  std::vector<Received> Requests() {
    std::lock_guard lock(mutex_);
    return received_;
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::vector<Received> received_;
  int status_ = 200;
  std::string body_;
  std::map<std::string, std::pair<int, std::string>> byMethod_;
};

// A loopback socket that completes TCP connections (they wait in its backlog) but never reads
// or answers: a server that has gone silent.
class SilentListener {
 public:
  SilentListener() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("silent listener: cannot listen");
    port_ = ntohs(a.sin_port);
  }
  ~SilentListener() { close(fd_); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A loopback URL where nothing listens.
inline std::string RefusedUrl() { return "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()); }

}  // namespace testing_http
