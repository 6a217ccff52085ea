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
    _server.set_tcp_nodelay(true);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
      std::unique_lock lock(_mutex);
      _received.push_back({req.method, req.target, req.get_header_value("Content-Type"), req.body});
      _released.wait(lock, [this] { return !_held; });
      auto only = _byMethod.find(req.method);
      const auto& [status, body] = only != _byMethod.end() ? only->second : std::pair(_status, _body);
      res.status = status;
      res.set_content(body, "application/json");
    };
    _server.Get(".*", handler);
    _server.Post(".*", handler);
    _server.Put(".*", handler);
    _server.Delete(".*", handler);
    _server.Patch(".*", handler);
    _port = _server.bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("test server: cannot bind");
    _thread = std::thread([this] { _server.listen_after_bind(); });
    WaitUntilRunning(_server);
  }
  ~LoopbackServer() {
    Release();
    _server.stop();
    _thread.join();
  }
  // Base URL, without a trailing slash.
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
  // The reply to every following request (forgetting the replies by method).
  void Reply(int status, std::string body) {
    std::lock_guard lock(_mutex);
    _status = status;
    _body = std::move(body);
    _byMethod.clear();
  }
  // The reply to the following requests of one method ("PUT"), before the one to all.
  void ReplyTo(const std::string& method, int status, std::string body) {
    std::lock_guard lock(_mutex);
    _byMethod[method] = {status, std::move(body)};
  }
  // While held, requests are taken and recorded but their replies wait for Release: a test can
  // look at the game while a request is surely still on the wire.
  void Hold() {
    std::lock_guard lock(_mutex);
    _held = true;
  }
  void Release() {
    {
      std::lock_guard lock(_mutex);
      _held = false;
    }
    _released.notify_all();
  }
  std::vector<Received> Requests() {
    std::lock_guard lock(_mutex);
    return _received;
  }

 private:
  httplib::Server _server;
  std::thread _thread;
  int _port = 0;
  std::mutex _mutex;
  std::condition_variable _released;
  bool _held = false;
  std::vector<Received> _received;
  int _status = 200;
  std::string _body;
  std::map<std::string, std::pair<int, std::string>> _byMethod;
};

// A loopback socket that completes TCP connections (they wait in its backlog) but never reads
// or answers: a server that has gone silent.
class SilentListener {
 public:
  SilentListener() {
    _fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (_fd < 0 || bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(_fd, 8) != 0 ||
        getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
      throw std::runtime_error("silent listener: cannot listen");
    _port = ntohs(a.sin_port);
  }
  ~SilentListener() { close(_fd); }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

 private:
  int _fd = -1;
  int _port = 0;
};

// A loopback URL where nothing listens.
inline std::string RefusedUrl() { return "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()); }

}  // namespace testing_http
