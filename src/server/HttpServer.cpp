// Connections of the HTTP core: one Session per socket, every step an asynchronous operation on the
// socket's thread, with one deadline per connection that each step moves.
#include "server/HttpServer.h"

#include <fmt/format.h>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// The whole reply to a connection refused past a cap, written without reading its request.
std::string refusal(std::string_view text) {
  return fmt::format(
      "HTTP/1.1 503 Service Unavailable\r\n"
      "Content-Type: text/plain; charset=utf-8\r\n"
      "Content-Length: {}\r\n"
      "Retry-After: 1\r\n"
      "Connection: close\r\n"
      "\r\n"
      "{}",
      text.size(), text);
}

const std::string kFull = refusal("the service is at its connection limit; retry");
const std::string kFullForAddress = refusal("the service is at its connection limit for your address; retry");

// The client's address as a map key: its bytes, IPv4 as IPv4 whether or not mapped into IPv6.
std::string addressKey(const tcp::socket& socket) {
  beast::error_code ec;
  asio::ip::address address = socket.remote_endpoint(ec).address();
  if (address.is_v6() && address.to_v6().is_v4_mapped())
    address = asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
  if (address.is_v4()) {
    auto bytes = address.to_v4().to_bytes();
    return std::string(bytes.begin(), bytes.end());
  }
  auto bytes = address.to_v6().to_bytes();
  return std::string(bytes.begin(), bytes.end());
}

constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";

HttpResponse plainReply(http::status status, std::string text) {
  HttpResponse res{status, 11};
  res.set(http::field::content_type, "text/plain; charset=utf-8");
  res.body() = std::move(text);
  return res;
}

}  // namespace

class HttpServer::Session : public std::enable_shared_from_this<Session> {
 public:
  // `refusal` is null for a counted connection, else the 503 it gets at once; `address` is the
  // client's (the key of its count).
  Session(HttpServer& server, tcp::socket socket, std::string address, const std::string* refusal)
      : _server(server),
        _socket(std::move(socket)),
        _timer(_socket.get_executor()),
        _address(std::move(address)),
        _refusal(refusal) {}
  ~Session() { _server.forget(this, _refusal ? nullptr : &_address); }

  void Run() {
    asio::dispatch(_socket.get_executor(),
                   [self = shared_from_this()] { self->_refusal ? self->refuseFull() : self->readRequest(true); });
  }

  boost::asio::any_io_executor Executor() { return _socket.get_executor(); }

  // From Stop: a connection between requests closes now, one with a request in flight after its
  // reply; `force` closes it whatever it does.
  void OnStop(bool force) {
    if (force || _state == State::Waiting || _state == State::Reading) close();
  }

 private:
  enum class State { Waiting, Reading, Handling, Writing, Closed };
  using Clock = asio::steady_timer::clock_type;

  // The step begun now must end within `limit`, or the connection closes. One timer serves every
  // step: a later deadline costs a clock read, and the timer, when it fires before the deadline,
  // waits again for it (a timer of each step's own would be set and cancelled twice a request).
  void setDeadline(Clock::duration limit) {
    _deadline = Clock::now() + limit;
    if (!_timerSet || _deadline < _timer.expiry()) setTimer();
  }
  // No deadline while the handler makes the reply.
  void clearDeadline() { _deadline = Clock::time_point::max(); }

  void setTimer() {
    _timerSet = true;
    _timer.expires_at(_deadline);  // a wait for another time ends, as cancelled, and does nothing
    _timer.async_wait([self = shared_from_this()](beast::error_code ec) { self->onTimer(ec); });
  }

  void onTimer(beast::error_code ec) {
    if (ec == asio::error::operation_aborted || _state == State::Closed) return;
    _timerSet = false;
    if (_deadline == Clock::time_point::max()) return;
    if (Clock::now() >= _deadline) return close();  // what the step waits for ends, aborted
    setTimer();
  }

  void readRequest(bool first) {
    if (_server._stopping) return close();
    _state = State::Waiting;
    _parser.emplace();
    _parser->body_limit(_server._limits.DrainBytes);
    _parser->get().body().cap = _server._limits.MaxBodyBytes;
    // A new connection has the request deadline from its start; a kept-alive one may idle first,
    // and its deadline runs from the first byte of the next request.
    if (first || _buffer.size() > 0) return readRest();
    setDeadline(_server._limits.IdleTimeout);
    _socket.async_read_some(_buffer.prepare(4096), [self = shared_from_this()](beast::error_code ec, size_t n) {
      self->_buffer.commit(n);
      if (ec || n == 0) return self->close();
      self->readRest();
    });
  }

  void readRest() {
    if (_state == State::Closed) return;
    _state = State::Reading;
    setDeadline(_server._limits.RequestDeadline);
    http::async_read_header(_socket, _buffer, *_parser,
                            [self = shared_from_this()](beast::error_code ec, size_t) { self->onHeader(ec); });
  }

  // A client that asks (curl does for bodies over 1 KiB) is told to go on before it sends its body.
  void onHeader(beast::error_code ec) {
    if (ec || _parser->is_done()) return onRead(ec);
    if (_server._limits.BodyCap) {
      const HttpRequest& header = _parser->get();
      _parser->get().body().cap =
          std::min(_server._limits.DrainBytes, _server._limits.BodyCap(header.method(), header.target()));
    }
    if (!beast::iequals(_parser->get()[http::field::expect], "100-continue")) return readBody();
    asio::async_write(_socket, asio::buffer(kContinue.data(), kContinue.size()),
                      [self = shared_from_this()](beast::error_code ec, size_t) {
                        if (ec) return self->close();
                        self->readBody();
                      });
  }

  void readBody() {
    http::async_read(_socket, _buffer, *_parser,
                     [self = shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
  }

  void onRead(beast::error_code ec) {
    if (_state == State::Closed) return;
    if (ec == http::error::body_limit && _parser->is_header_done()) {
      // More body than is worth reading: the handler refuses it by its size, then the connection
      // closes, since the rest of the body was not read.
      _parser->get().body().received = _server._limits.DrainBytes + 1;
      _keepAlive = false;
      return handle();
    }
    if (ec == http::error::end_of_stream || ec == asio::error::operation_aborted ||
        ec == asio::error::connection_reset || ec == asio::error::eof)
      return close();
    if (ec) {
      // Not HTTP, or not within the header limits: its method and path may be anything, so they
      // stay out of the log.
      _server._log(fmt::format("(request not understood) 400 - ({})", ec.message()));
      _keepAlive = false;
      return write(plainReply(http::status::bad_request, "the request could not be read as HTTP/1.1"));
    }
    _keepAlive = _parser->get().keep_alive();
    handle();
  }

  void handle() {
    _state = State::Handling;
    clearDeadline();
    _request = _parser->release();
    _head = _request.method() == http::verb::head;
    // A reply made on the connection's own thread (most are) is written at once; one from another
    // thread goes to it.
    Reply reply = [self = shared_from_this()](HttpResponse&& res) {
      boost::asio::any_io_executor executor = self->_socket.get_executor();
      auto* own = executor.target<asio::io_context::executor_type>();
      if (own && own->running_in_this_thread()) return self->write(std::move(res));
      auto shared = std::make_shared<HttpResponse>(std::move(res));
      asio::post(executor, [self, shared] { self->write(std::move(*shared)); });
    };
    try {
      _server._handler(_request, std::move(reply), _socket.get_executor(), _address);
    } catch (const std::exception& e) {
      _server._log(fmt::format("(handler failed) 500 - ({})", e.what()));
      write(plainReply(http::status::internal_server_error, "the service failed; try again later"));
    }
  }

  void write(HttpResponse&& res) {
    if (_state == State::Closed) return;
    _state = State::Writing;
    bool keep = _keepAlive && !_server._stopping;
    _response = std::move(res);
    _response.version(11);
    _response.keep_alive(keep);
    _response.prepare_payload();
    if (_head) {  // the headers of the GET, without its body
      size_t length = _response.body().size();
      _response.body().clear();
      _response.content_length(length);
    }
    setDeadline(_server._limits.RequestDeadline);
    http::async_write(_socket, _response, [self = shared_from_this(), keep](beast::error_code ec, size_t) {
      if (ec || !keep) return self->close();
      self->readRequest(false);
    });
  }

  // Past the cap: a short 503 without reading the request, then the connection is drained to the
  // client's close (so the client reads the reply rather than a reset), for a second at most.
  void refuseFull() {
    _state = State::Writing;
    setDeadline(std::chrono::seconds(1));
    asio::async_write(_socket, asio::buffer(_refusal->data(), _refusal->size()),
                      [self = shared_from_this()](beast::error_code ec, size_t) {
                        if (ec) return self->close();
                        beast::error_code ignored;
                        self->_socket.shutdown(tcp::socket::shutdown_send, ignored);
                        self->drain();
                      });
  }

  void drain() {
    _buffer.clear();
    _socket.async_read_some(_buffer.prepare(4096), [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) return self->close();
      self->drain();
    });
  }

  void close() {
    if (_state == State::Closed) return;
    _state = State::Closed;
    beast::error_code ignored;
    _socket.shutdown(tcp::socket::shutdown_send, ignored);
    _socket.close(ignored);
    _timer.cancel();  // its wait holds the session
  }

  HttpServer& _server;
  tcp::socket _socket;
  asio::steady_timer _timer;
  Clock::time_point _deadline = Clock::time_point::max();
  bool _timerSet = false;
  std::string _address;
  const std::string* _refusal;
  State _state = State::Waiting;
  bool _keepAlive = false;
  bool _head = false;
  beast::flat_buffer _buffer;
  std::optional<http::request_parser<CappedBody>> _parser;
  HttpRequest _request;
  HttpResponse _response;
};

HttpServer::HttpServer(Handler handler, LogSink log, HttpLimits limits)
    : _handler(std::move(handler)),
      _log(std::move(log)),
      _limits(std::move(limits)),
      _acceptor(_acceptContext),
      _pause(_acceptContext) {
  int threads = _limits.Threads > 0 ? _limits.Threads : std::max(2u, std::thread::hardware_concurrency());
  for (int i = 0; i < threads; ++i) _contexts.push_back(std::make_unique<asio::io_context>(1));
}

HttpServer::~HttpServer() {
  Stop();
  Join();
}

int HttpServer::Start(const std::string& host, int port) {
  if (!_threads.empty()) throw std::logic_error("HttpServer::Start called twice");
  auto fail = [&](const std::string& why) {
    return std::runtime_error(fmt::format("cannot listen on {}:{}: {}", host, port, why));
  };
  beast::error_code ec;
  asio::ip::address address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
  if (ec) throw fail("\"" + host + "\" is not an IP address");
  tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
  _acceptor.open(endpoint.protocol(), ec);
  if (ec) throw fail(ec.message());
  // SO_REUSEADDR only lets a restart bind past connections in TIME_WAIT; a port with a listener
  // stays refused (that would take SO_REUSEPORT, which this server never sets).
  _acceptor.set_option(asio::socket_base::reuse_address(true), ec);
  _acceptor.bind(endpoint, ec);
  if (ec) throw fail(ec.message());
  _acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) throw fail(ec.message());
  _port = _acceptor.local_endpoint().port();

  accept();
  _work.push_back(asio::make_work_guard(_acceptContext));
  _threads.emplace_back([this] { _acceptContext.run(); });
  for (auto& context : _contexts) {
    _work.push_back(asio::make_work_guard(*context));
    _threads.emplace_back([&context] { context->run(); });
  }
  return _port;
}

void HttpServer::accept() {
  asio::io_context& context = *_contexts[_next++ % _contexts.size()];
  _acceptor.async_accept(context, [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || !_acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors or memory: pause rather than spin, and try again.
      _pause.expires_after(std::chrono::milliseconds(50));
      _pause.async_wait([this](beast::error_code) { accept(); });
      return;
    }
    onAccepted(std::move(socket));
    accept();
  });
}

void HttpServer::onAccepted(tcp::socket socket) {
  beast::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);  // replies go out whole at once, not after 40 ms
  std::string address = addressKey(socket);
  const std::string* refused = nullptr;
  std::shared_ptr<Session> session;
  {
    std::lock_guard lock(_mutex);
    size_t& fromAddress = _byAddress[address];
    if (_open >= _limits.MaxConnections)
      refused = &kFull;
    else if (fromAddress >= _limits.MaxConnectionsPerAddress)
      refused = &kFullForAddress;
    if (!refused) {
      ++_open;
      ++fromAddress;
    } else if (fromAddress == 0) {
      _byAddress.erase(address);
    }
    session = std::make_shared<Session>(*this, std::move(socket), std::move(address), refused);
    _sessions.emplace(session.get(), session);
  }
  if (refused == &kFull) _log("(connection refused: at the connection limit) 503 -");
  if (refused == &kFullForAddress) _log("(connection refused: at the connection limit of its address) 503 -");
  session->Run();
}

void HttpServer::forget(Session* session, const std::string* address) {
  std::lock_guard lock(_mutex);
  _sessions.erase(session);
  if (address) {
    --_open;
    auto at = _byAddress.find(*address);
    if (at != _byAddress.end() && --at->second == 0) _byAddress.erase(at);
  }
  _closed.notify_all();
}

void HttpServer::tellSessions(bool force) {
  // Collected under the lock, told and released outside it: the last reference to a session may
  // be one of these, and its destructor takes the lock.
  std::vector<std::shared_ptr<Session>> sessions;
  {
    std::lock_guard lock(_mutex);
    for (auto& [raw, weak] : _sessions)
      if (auto session = weak.lock()) sessions.push_back(std::move(session));
  }
  for (auto& session : sessions) asio::post(session->Executor(), [session, force] { session->OnStop(force); });
}

void HttpServer::Stop(const std::function<void()>& graceOver) {
  if (_threads.empty() || _stopping.exchange(true)) return;
  asio::post(_acceptor.get_executor(), [this] {
    beast::error_code ignored;
    _acceptor.close(ignored);
    _pause.cancel();
  });
  tellSessions(false);
  waitForSessions(_limits.StopGrace);
  if (graceOver) {
    graceOver();
    waitForSessions(std::chrono::milliseconds(200));  // the answers it made go out
  }
  tellSessions(true);
  waitForSessions(std::chrono::milliseconds(200));
}

void HttpServer::waitForSessions(std::chrono::milliseconds limit) {
  std::unique_lock lock(_mutex);
  _closed.wait_for(lock, limit, [&] { return _sessions.empty(); });
}

void HttpServer::Join() {
  _work.clear();
  _acceptContext.stop();
  for (auto& context : _contexts) context->stop();
  for (std::thread& t : _threads)
    if (t.joinable()) t.join();
}

}  // namespace server
