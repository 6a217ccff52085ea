// Routes, refusals and the request log of the player service.
#include "server/ApiServer.h"

#include <fmt/format.h>
#include <httplib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>

#include "core/Log.h"

namespace server {
namespace {

using Clock = std::chrono::steady_clock;

// One connection is served by one thread from start to end, so the request in progress can carry
// its start time and a note for the log line here.
thread_local Clock::time_point t_started;
thread_local std::string t_note;

constexpr const char* kJson = "application/json";
constexpr const char* kText = "text/plain; charset=utf-8";
constexpr const char* kByGuid = "/api/player/byguid/";
constexpr size_t kDrainBytes = 1024 * 1024;

void refuse(httplib::Response& res, int status, std::string reason) {
  res.status = status;
  res.set_content(std::move(reason), kText);
}

// The path as it may appear in the log: a GUID keeps only its first group, and bytes that could
// break the line or the terminal become '?'.
std::string logPath(const std::string& path) {
  std::string out = path.substr(0, 200);
  if (out.rfind(kByGuid, 0) == 0) {
    std::string rest = path.substr(std::strlen(kByGuid));
    out = kByGuid + (IsGuid(rest) ? rest.substr(0, 8) + "-..." : std::string("(not a GUID)"));
  }
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

std::string utcNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", tm.tm_year + 1900, tm.tm_mon + 1,
                     tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis.count());
}

// The body as a player record, or nullopt once the reply refuses it. The body is read here rather
// than by the HTTP layer, which would parse a form-encoded body (curl's default content type) under
// a smaller limit of its own; whatever the content type says, the body must be the record's JSON.
std::optional<PlayerRecord> readRecord(const httplib::Request& req, const httplib::ContentReader& reader,
                                       httplib::Response& res) {
  std::string body;
  if (req.is_multipart_form_data()) {
    reader([](const httplib::MultipartFormData&) { return true; },
           [](const char*, size_t) { return true; });
    refuse(res, 400, "the body is multipart form data, not a player record");
    return std::nullopt;
  }
  // A body over the limit is still read on (and dropped) up to kDrainBytes, so that the connection
  // stays in step for its next request.
  size_t received = 0;
  bool whole = reader([&](const char* data, size_t size) {
    received += size;
    if (received <= kMaxBodyBytes) body.append(data, size);
    return received <= kDrainBytes;
  });
  if (!whole || received > kMaxBodyBytes) {
    // Over the limit by its Content-Length (the HTTP layer then says 413) or while it arrived.
    bool tooLarge = res.status == 413 || received > kMaxBodyBytes;
    refuse(res, 400, tooLarge ? fmt::format("the body is over {} bytes", kMaxBodyBytes)
                              : std::string("the body could not be read to its end"));
    return std::nullopt;
  }
  try {
    return PlayerRecord::Parse(body);
  } catch (const RecordError& e) {
    refuse(res, 400, e.what());
    return std::nullopt;
  }
}

}  // namespace

ApiServer::LogSink ApiServer::EngineLog() {
  return [](std::string_view line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    engine::Log::Write(line);
  };
}

ApiServer::ApiServer(PlayerStore& store, LogSink log) : _store(store), _log(std::move(log)) {}

ApiServer::~ApiServer() { Stop(); }

std::string ApiServer::BaseUrl() const { return fmt::format("http://{}:{}/api", _host, _port); }

void ApiServer::addRoutes() {
  httplib::Server& http = *_http;

  http.Get(R"(/api/player/byguid/([\s\S]*))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string guid = req.matches[1];
    if (!IsGuid(guid))
      return refuse(res, 400,
                    "the GUID in the path is not in the 36-character form "
                    "(lower-case hexadecimal digits in groups 8-4-4-4-12)");
    std::optional<PlayerRecord> record = _store.Find(guid);
    if (!record) return refuse(res, 404, "no player has this GUID");
    res.set_content(record->ToJson(), kJson);
  });

  http.Post("/api/player", [this](const httplib::Request& req, httplib::Response& res,
                                  const httplib::ContentReader& body) {
    std::optional<PlayerRecord> record = readRecord(req, body, res);
    if (!record) return;
    if (record->Guid == kNoPlayerGuid)
      return refuse(res, 400, "the member \"Guid\" is the all-zero GUID, which means no player");
    if (!_store.Insert(*record)) return refuse(res, 409, "a player with this GUID already exists");
    res.status = 201;
    res.set_content(record->ToJson(), kJson);
  });

  http.Put("/api/player/byguid", [this](const httplib::Request& req, httplib::Response& res,
                                        const httplib::ContentReader& body) {
    std::optional<PlayerRecord> record = readRecord(req, body, res);
    if (!record) return;
    if (!_store.Update(*record)) return refuse(res, 404, "no player has this GUID");
    res.set_content(record->ToJson(), kJson);
  });

  http.Get("/api/parameter", [this](const httplib::Request&, httplib::Response& res) {
    res.set_content(Parameter::ListToJson(_store.Parameters()), kJson);
  });

  http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    t_started = Clock::now();
    t_note.clear();
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // A failing database: the client learns only that the service failed, the log says why.
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& error) {
      t_note = error.what();
    } catch (...) {
      t_note = "unknown exception";
    }
    refuse(res, 500, "the service failed; try again later");
  });

  // Refusals made by the HTTP layer itself: give them a reason, and report a body over the limit
  // as the bad request it is.
  http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&,
                                                                  httplib::Response& res) {
    if (res.status == 413) {
      refuse(res, 400, fmt::format("the body is over {} bytes", kMaxBodyBytes));
    } else if (res.body.empty()) {
      refuse(res, res.status,
             res.status == 404 ? std::string("no such route")
                               : fmt::format("the request was refused (HTTP status {})", res.status));
    } else {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    return httplib::Server::HandlerResponse::Handled;
  }));

  // A request the HTTP layer could not read never reached the router: its method and path may be
  // anything (even the rest of a body that was cut short), so they stay out of the log.
  http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    std::string line;
    if (t_started == Clock::time_point{}) {
      line = fmt::format("{} (request not understood) {} -", utcNow(), res.status);
    } else {
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t_started).count();
      line = fmt::format("{} {} {} {} {:.3f} ms", utcNow(), req.method, logPath(req.path), res.status, ms);
    }
    if (!t_note.empty()) line += " (" + t_note + ")";
    t_started = {};
    t_note.clear();
    _log(line);
  });
}

int ApiServer::Start(const std::string& host, int port) {
  if (_http) throw std::logic_error("ApiServer::Start called twice");
  _http = std::make_unique<httplib::Server>();
  // Without it every keep-alive request waits ~40 ms (Nagle against delayed acknowledgements).
  _http->set_tcp_nodelay(true);
  _http->set_payload_max_length(kMaxBodyBytes);
  _http->set_keep_alive_max_count(1000);
  _http->set_keep_alive_timeout(2);
  addRoutes();

  errno = 0;
  int bound = port == 0 ? _http->bind_to_any_port(host) : (_http->bind_to_port(host, port) ? port : -1);
  if (bound < 0) {
    std::string why = errno ? std::strerror(errno) : "the address is not valid";
    _http.reset();
    throw std::runtime_error(fmt::format("cannot listen on {}:{}: {}", host, port, why));
  }
  _host = host;
  _port = bound;

  auto finished = std::make_shared<std::atomic<bool>>(false);
  _thread = std::thread([http = _http.get(), finished] {
    http->listen_after_bind();
    *finished = true;
  });
  // stop() before the accept loop runs would be lost, so Start returns only once it runs.
  while (!_http->is_running() && !*finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!_http->is_running()) {
    _thread.join();
    _http.reset();
    throw std::runtime_error(fmt::format("cannot serve on {}:{}", host, bound));
  }
  return _port;
}

void ApiServer::Stop() {
  if (!_http) return;
  _http->stop();
  if (_thread.joinable()) _thread.join();
}

}  // namespace server
