// The HTTP/1.1 core of the player service on Boost.Beast: a few I/O threads serve every connection
// without blocking, so slow or idle clients cost a socket and a little memory, never a thread.
//   - a whole request (headers and body) must arrive within RequestDeadline of its first byte, and a
//     reply must be taken within the same time; a kept-alive connection may idle for IdleTimeout;
//   - past MaxConnections open connections, or MaxConnectionsPerAddress from the client's address,
//     a new one gets 503 at once and is closed (so one address cannot take every connection);
//   - the listening port is the server's alone: binding a port in use fails (no SO_REUSEPORT);
//   - Stop() accepts no more, lets requests in flight finish and closes every connection within
//     StopGrace and a few hundred milliseconds more, whatever the clients do.
// The handler gets each whole request on an I/O thread and answers through its Reply, from any
// thread (slow work goes elsewhere and replies when done).
#pragma once
#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/verb.hpp>

#include <stddef.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "server/CappedBody.h"

namespace server {

using HttpRequest = boost::beast::http::request<CappedBody>;
using HttpResponse = boost::beast::http::response<boost::beast::http::string_body>;

struct HttpLimits {
  size_t MaxConnections = 10000;
  size_t MaxConnectionsPerAddress = 1000;
  std::chrono::milliseconds RequestDeadline{10000};
  std::chrono::milliseconds IdleTimeout{5000};
  std::chrono::milliseconds StopGrace{1000};
  size_t MaxBodyBytes = size_t{64} * 1024;  // kept of a body; the handler sees whether there was more
  size_t DrainBytes = size_t{1024} * 1024;  // read (and dropped) past MaxBodyBytes before the connection closes
  int Threads = 0;                          // I/O threads besides the accepting one; 0: one per core
  // The body kept of a request, by its method and target, decided once its headers are read;
  // empty: MaxBodyBytes for every request. At most DrainBytes.
  std::function<size_t(boost::beast::http::verb method, std::string_view target)> BodyCap;
};

class HttpServer {
 public:
  using Reply = std::function<void(HttpResponse&&)>;
  // `connection` is the executor of the request's connection: work done elsewhere can come back
  // to it, and a Reply called there writes at once. `address` is the client's address as bytes (4
  // for IPv4, mapped or not; 16 for IPv6), a key for limits by address.
  using Handler = std::function<void(HttpRequest& request, Reply reply, boost::asio::any_io_executor connection,
                                     const std::string& address)>;
  using LogSink = std::function<void(std::string_view line)>;

  // `log` gets a line for what never reached the handler: requests that could not be read and
  // connections refused past the cap.
  HttpServer(Handler handler, LogSink log, HttpLimits limits = {});
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds host:port (0: a free port) and serves; returns the bound port. Throws std::runtime_error
  // with a one-line reason when the address cannot be bound.
  int Start(const std::string& host, int port);
  // Stops accepting, waits for requests in flight (at most StopGrace), then calls `graceOver` (the
  // handler answers what it still holds, at once) and closes every connection within 400 ms more.
  // The handler's pending replies after this are dropped. Safe to call twice.
  void Stop(const std::function<void()>& graceOver = {});
  // Stops the I/O threads; call once nothing will Reply any more (after Stop).
  void Join();

  int Port() const { return _port; }
  bool Stopping() const { return _stopping; }

 private:
  class Session;
  friend class Session;

  void accept();
  void onAccepted(boost::asio::ip::tcp::socket socket);
  void forget(Session* session, const std::string* address);
  void waitForSessions(std::chrono::milliseconds limit);
  void tellSessions(bool force);

  Handler _handler;
  LogSink _log;
  HttpLimits _limits;
  // Declared before the I/O context: sessions still queued in it unregister when it is destroyed.
  std::atomic<bool> _stopping{false};
  std::mutex _mutex;
  std::condition_variable _closed;
  std::unordered_map<Session*, std::weak_ptr<Session>> _sessions;
  size_t _open = 0;                                    // counted connections (not those refused)
  std::unordered_map<std::string, size_t> _byAddress;  // counted connections per client address

  // One context per I/O thread, each connection on one of them (round robin), so a connection's
  // steps never cross threads and the threads share no queue; the acceptor has a context and a
  // thread of its own.
  using WorkGuard = boost::asio::executor_work_guard<boost::asio::io_context::executor_type>;
  std::vector<std::unique_ptr<boost::asio::io_context>> _contexts;
  size_t _next = 0;
  boost::asio::io_context _acceptContext{1};
  std::vector<WorkGuard> _work;
  boost::asio::ip::tcp::acceptor _acceptor;
  boost::asio::steady_timer _pause;
  std::vector<std::thread> _threads;
  int _port = 0;
};

}  // namespace server
