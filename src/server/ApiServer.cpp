// Routes, refusals and the request log of the player service.
#include "server/ApiServer.h"
#include "server/ApiExchange.h"

#include <fmt/format.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/verb.hpp>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <exception>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "record/Guid.h"
#include "server/CappedBody.h"
#include "server/ParameterRow.h"
#include "server/PlayerEntry.h"
#include "server/RequestLog.h"
#include "server/StaticFiles.h"

namespace server {
namespace {

namespace http = boost::beast::http;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kApi = "/api/";
constexpr std::string_view kByGuid = "/api/player/byguid/";

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// True when text[at...] starts with a GUID in either case.
bool guidAt(std::string_view text, size_t at) {
  if (at + 36 > text.size()) return false;
  for (size_t i = 0; i < 36; ++i) {
    bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen ? text[at + i] != '-' : !isHex(text[at + i])) return false;
  }
  return true;
}

// Appends the path as it may appear in the log: the GUID, the player's only credential, keeps only
// its first group wherever it appears (a mis-routed path too); after the GUID route, a text that
// is no GUID is not shown at all; bytes that could break the line or the terminal become '?'.
void appendLogPath(fmt::memory_buffer& out, std::string_view path) {
  auto append = [&](std::string_view text) { out.append(text.data(), text.data() + text.size()); };
  if (path.starts_with(kByGuid) && !Guid::IsCanonical(path.substr(kByGuid.size()))) {
    append(kByGuid);
    append("(not a GUID)");
    return;
  }
  const size_t start = out.size();
  for (size_t i = 0; i < path.size() && out.size() - start < 200; ++i) {
    if (guidAt(path, i)) {
      append(path.substr(i, 8));
      append("-...");
      i += 35;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(path[i]);
    out.push_back(c < 0x20 || c == 0x7f ? '?' : path[i]);
  }
}

// Appends the time for the log line, to the millisecond. The text of the second is kept per
// thread, so a request costs a clock read, not a calendar conversion (glibc's takes a global lock).
void appendUtcNow(fmt::memory_buffer& out) {
  thread_local std::time_t shownSecond = -1;
  thread_local std::string shown;
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  if (seconds != shownSecond) {
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    shown = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                        tm.tm_min, tm.tm_sec);
    shownSecond = seconds;
  }
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  fmt::format_to(std::back_inserter(out), "{}.{:03}Z", shown, millis.count());
}

}  // namespace

ApiServer::LogSink ApiServer::DefaultLog() { return RequestLog::Stderr().AsSink(); }

ApiServer::ApiServer(PlayerDatabase& store, LogSink log, ApiOptions options)
    : _store(store), _log(std::move(log)), _options(std::move(options)) {
  _options.Http.MaxBodyBytes = kMaxBodyBytes;
  _options.Http.BodyCap = [](http::verb method, std::string_view target) {
    return method == http::verb::post && target.starts_with("/api/daily/") ? kMaxDailyBodyBytes : kMaxBodyBytes;
  };
}

ApiServer::~ApiServer() { Stop(); }

std::string ApiServer::BaseUrl() const { return fmt::format("http://{}:{}/api", _host, _port); }

int ApiServer::Start(const std::string& host, int port) {
  if (_http) throw std::logic_error("ApiServer::Start called twice");
  if (!_options.WebFolder.empty()) _web = std::make_unique<StaticFiles>(_options.WebFolder);
  int threads = _options.DatabaseThreads > 0 ? _options.DatabaseThreads : _store.Concurrency();
  _database = std::make_unique<DatabaseQueue>(threads, _options.MaxQueuedRequests, _options.DatabaseWait);
  const DailyOptions& daily = _options.Daily;
  VerifierOptions verifier = daily.Verifier;
  if (verifier.Program.empty()) verifier.Program = VerifierBesideExecutable();
  _verifiers = std::make_unique<VerifierPool>(verifier);
  _perPlayer = std::make_unique<TokenBuckets>(daily.PlayerPerMinute, daily.PlayerBurst);
  _perAddress = std::make_unique<TokenBuckets>(daily.AddressPerMinute, daily.AddressBurst);
  _boards = std::make_unique<BoardCache>(daily.BoardCacheLife);
  _http = std::make_unique<HttpServer>(
      [this](HttpRequest& request, HttpServer::Reply reply, boost::asio::any_io_executor connection,
             const std::string& address) { handle(request, std::move(reply), std::move(connection), address); },
      _log, _options.Http);
  _host = host;
  _port = _http->Start(host, port);
  return _port;
}

void ApiServer::Stop() {
  if (!_http) return;
  _http->Stop([this] { abandonDatabase(); });
  abandonDatabase();
  _http->Join();
  _http.reset();
}

// Past the stop grace: what waits for a verifier or the database gets 503 at once, and the store's
// calls in progress end now rather than at their deadlines (a frozen database would hold them
// seconds).
void ApiServer::abandonDatabase() {
  _verifiers->Stop();
  _store.Interrupt(true);
  _database->Stop();
  _store.Interrupt(false);
}

void ApiServer::handle(HttpRequest& request, HttpServer::Reply reply, boost::asio::any_io_executor connection,
                       const std::string& address) {
  auto exchange = std::make_shared<Exchange>();
  exchange->method = request.method();
  exchange->methodName = std::string(request.method_string());
  std::string_view target = request.target();
  size_t question = target.find('?');
  exchange->path = std::string(target.substr(0, question));
  if (question != std::string_view::npos) exchange->query = std::string(target.substr(question + 1));
  exchange->address = address;
  const std::string& header = _options.Daily.ClientAddressHeader;
  bool loopback = (address.size() == 4 && address[0] == 127) || address == std::string(15, '\0') + '\1';
  if (!header.empty() && loopback && request.count(header) > 0)
    exchange->address = "proxied " + std::string(request[header]);
  exchange->body = std::move(request.body());
  exchange->multipart = request[http::field::content_type].starts_with("multipart/");
  exchange->reply = std::move(reply);
  exchange->connection = std::move(connection);
  exchange->response.version(11);

  if (!exchange->path.starts_with(kApi) && _web) {
    exchange->response = _web->Serve(request, exchange->path);
    return finish(*exchange);
  }
  const std::string& path = exchange->path;
  bool get = exchange->method == http::verb::get;
  if (get && path.starts_with(kByGuid)) {
    if (!Guid::IsCanonical(std::string_view(path).substr(kByGuid.size()))) {
      exchange->Refuse(http::status::bad_request,
                       "the GUID in the path is not in the 36-character form "
                       "(lower-case hexadecimal digits in groups 8-4-4-4-12)");
      return finish(*exchange);
    }
    auto answer = [](Exchange& e, std::optional<std::string>&& json) {
      if (!json) return e.Refuse(http::status::not_found, "no player has this GUID");
      e.Json(http::status::ok, std::move(*json));
    };
    // At once when the store can; a read it refuses (a deleted file) is answered here too.
    bool answered = true;
    exchange->Call([&](Exchange& e) {
      std::optional<std::string> json;
      answered = _store.TryFindJson(e.path.substr(kByGuid.size()), json);
      if (answered) answer(e, std::move(json));
    });
    if (answered) return finish(*exchange);
    return onDatabase(exchange,
                      [this, answer](Exchange& e) { answer(e, _store.FindJson(e.path.substr(kByGuid.size()))); });
  }
  if (get && path == "/api/parameter")
    return onDatabase(exchange,
                      [this](Exchange& e) { e.Json(http::status::ok, ParameterRow::ListToJson(_store.Parameters())); });
  if (handleDaily(exchange)) return;
  bool post = exchange->method == http::verb::post && path == "/api/player";
  bool put = exchange->method == http::verb::put && path == "/api/player/byguid";
  if (post || put) {
    std::optional<PlayerEntry> record = exchange->Record();
    if (!record) return finish(*exchange);
    if (post && record->Guid() == kNoPlayerGuid) {
      exchange->Refuse(http::status::bad_request, "the member \"Guid\" is the all-zero GUID, which means no player");
      return finish(*exchange);
    }
    auto shared = std::make_shared<PlayerEntry>(std::move(*record));
    return onDatabase(exchange, [this, post, shared](Exchange& e) {
      if (post) {
        if (!_store.Insert(*shared)) return e.Refuse(http::status::conflict, "a player with this GUID already exists");
        shared->SetRevision(1);
        return e.Json(http::status::created, shared->ToJson());
      }
      UpdateResult updated = _store.Update(*shared);
      switch (updated.Outcome) {
        case UpdateOutcome::Unknown: return e.Refuse(http::status::not_found, "no player has this GUID");
        // The client merges its record with the current one and writes again on its revision.
        case UpdateOutcome::Conflict: return e.Json(http::status::conflict, std::move(updated.Json));
        case UpdateOutcome::Written: return e.Json(http::status::ok, std::move(updated.Json));
      }
    });
  }
  exchange->Refuse(http::status::not_found, "no such route");
  finish(*exchange);
}

// Runs the store work on a database thread; a request that waits too long for one, or is still
// waiting when the service stops, gets 503.
void ApiServer::onDatabase(const std::shared_ptr<Exchange>& exchange, std::function<void(Exchange&)> work) {
  // The log line and the reply are made on the connection's thread: the database thread goes on.
  auto reply = [this, exchange] { finishOnConnection(exchange); };
  auto run = [exchange, work = std::move(work), reply] {
    exchange->Call(work);
    reply();
  };
  auto refuse = [this, exchange, reply] {
    exchange->note = _http->Stopping()
                         ? "the service stopped before a database thread was free"
                         : fmt::format("no database thread was free within {} ms", _options.DatabaseWait.count());
    exchange->Refuse(http::status::service_unavailable, "the service is busy; try again later");
    reply();
  };
  bool queued = _database->Push({std::move(run), std::move(refuse)});
  if (!queued) {
    exchange->note = "too many requests wait for the database";
    exchange->Refuse(http::status::service_unavailable, "the service is busy; try again later");
    finish(*exchange);
  }
}

void ApiServer::finishOnConnection(const std::shared_ptr<Exchange>& exchange) {
  boost::asio::post(exchange->connection, [this, exchange] { finish(*exchange); });
}

// The duration in milliseconds to the microsecond, formatted from whole microseconds.
void ApiServer::finish(Exchange& e) {
  auto micros = std::chrono::round<std::chrono::microseconds>(Clock::now() - e.started).count();
  fmt::memory_buffer line;
  appendUtcNow(line);
  fmt::format_to(std::back_inserter(line), " {} ", e.methodName);
  appendLogPath(line, e.path);
  fmt::format_to(std::back_inserter(line), " {} {}.{:03} ms", e.response.result_int(), micros / 1000, micros % 1000);
  if (!e.note.empty()) fmt::format_to(std::back_inserter(line), " ({})", e.note);
  _log(std::string_view(line.data(), line.size()));
  e.reply(std::move(e.response));
}

}  // namespace server
