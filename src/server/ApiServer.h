// The HTTP service the game's online mode talks to, under the base path /api:
//   GET  /api/player/byguid/{guid}   the player record (404 unknown, 400 not a GUID)
//   POST /api/player                 creates a player (409 when the GUID exists)
//   PUT  /api/player/byguid          replaces a player's record (404 unknown)
//   GET  /api/parameter              {"Items":[...]} the game parameters
// A body that is not a player record gets 400 with a one-line reason. Each request writes one log
// line (UTC time, method, path, status, duration) and never the record's contents; the GUID in a
// path, the player's only credential, is cut to its first group.
//
//   server::SqliteStore store("players.db");
//   server::ApiServer api(store);
//   int port = api.Start("127.0.0.1", 0);  // 0: any free port
//   ...                                     // http://127.0.0.1:<port>/api
//   api.Stop();
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "server/PlayerStore.h"

namespace httplib {
class Server;
}

namespace server {

class ApiServer {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  // The store must outlive the server. The sink is called from several request threads at once;
  // by default lines go to the engine's log.
  explicit ApiServer(PlayerStore& store, LogSink log = EngineLog());
  ~ApiServer();  // stops
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  // Binds host:port (port 0 picks a free one) and serves on threads of its own; returns the bound
  // port once requests are being accepted. Throws std::runtime_error when the address cannot be bound.
  int Start(const std::string& host, int port);
  // Stops accepting, finishes the requests in progress and joins the threads; an idle keep-alive
  // connection is waited for until its time-out (2 s). Safe to call twice.
  void Stop();

  int Port() const { return _port; }
  // "http://HOST:PORT/api", the form of the game's service address.
  std::string BaseUrl() const;

  // Writes lines to engine::Log, serialised (the log itself is not made for several threads).
  static LogSink EngineLog();

 private:
  void addRoutes();

  PlayerStore& _store;
  LogSink _log;
  std::unique_ptr<httplib::Server> _http;
  std::thread _thread;
  std::string _host;
  int _port = 0;
};

}  // namespace server
