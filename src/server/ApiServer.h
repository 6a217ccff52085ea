// The HTTP service the game's online mode talks to, under the base path /api:
//   GET  /api/player/byguid/{guid}   the player record (404 unknown, 400 not a GUID)
//   POST /api/player                 creates a player (409 when the GUID exists)
//   PUT  /api/player/byguid          replaces a player's record (404 unknown); a record whose
//                                    "Revision" is not the stored one gets 409 with the current
//                                    record, and a record without one replaces any revision
//   GET  /api/parameter              {"Items":[...]} the game parameters
//   POST /api/daily/{day}/runs       an attempt at the day's challenge, played again by a verifier
//                                    (VerifierPool) and kept when it is the player's best
//   GET  /api/daily/{day}/board      the day's top 100; ?around={guid}: the player's entry and
//                                    up to 5 entries on either side of it
//   GET  /api/daily/{day}/runs/{id}  the replay of a board entry
// (the daily routes: DailyRoutes.cpp).
// Every record the service answers with carries its "Revision", counted up by each write.
// A body that is not a player record gets 400 with a one-line reason; a database that fails gets
// 500, one that cannot be used now (gone, frozen, busy) 503, and neither is ever answered as a
// success. Each request writes one log line (UTC time, method, path, status, duration) and never
// the record's contents; the GUID in a path, the player's only credential, is cut to its first
// group. With a web folder, every other GET path is a static file of that folder (StaticFiles).
//
// The store is called on database threads of its own (DatabaseQueue), so a slow database delays
// only the requests that need it; a request waits at most DatabaseWait for one of them, then gets
// 503. A read the store can answer at once (SQLite, when no write holds it) is answered on the
// connection's own thread, without handing it over and back.
//
//   server::SqliteDatabase store("players.db");
//   server::ApiServer api(store);
//   int port = api.Start("127.0.0.1", 0);  // 0: any free port
//   ...                                     // http://127.0.0.1:<port>/api
//   api.Stop();
#pragma once
#include <stddef.h>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/BoardCache.h"
#include "server/DatabaseQueue.h"
#include "server/HttpServer.h"
#include "server/PlayerDatabase.h"
#include "server/TokenBuckets.h"
#include "server/VerifierPool.h"

namespace server {

class StaticFiles;

// The daily board's verifiers, limits and cache.
struct DailyOptions {
  VerifierOptions Verifier;  // an empty Program: the gapstrike-verify beside this executable
  // Submissions per minute, and the burst taken at once, per player and per client address.
  double PlayerPerMinute = 6, PlayerBurst = 6;
  double AddressPerMinute = 60, AddressBurst = 30;
  std::chrono::milliseconds BoardCacheLife{1000};  // how long a day's top stays kept; 0: not kept
  std::function<int64_t()> Today;                  // days since 1970 in UTC; empty: the clock's
  // Behind a proxy on this machine: the header in which it names the client's address (nginx's
  // X-Real-IP), taken for the per-address limit from loopback connections only. Empty: none.
  std::string ClientAddressHeader;
};

struct ApiOptions {
  HttpLimits Http;
  DailyOptions Daily;
  int DatabaseThreads = 0;                       // 0: the store's own choice (PlayerDatabase::Concurrency)
  size_t MaxQueuedRequests = 4096;               // waiting for a database thread; past it 503 at once
  std::chrono::milliseconds DatabaseWait{2000};  // the longest a request waits for a database thread
  std::string WebFolder;                         // empty: no static files
};

class ApiServer {
 public:
  using LogSink = std::function<void(std::string_view line)>;

  // The store must outlive the server. The sink is called from several threads at once; by
  // default lines go to stderr through a buffer (RequestLog).
  explicit ApiServer(PlayerDatabase& store, LogSink log = DefaultLog(), ApiOptions options = {});
  ~ApiServer();  // stops
  ApiServer(const ApiServer&) = delete;
  ApiServer& operator=(const ApiServer&) = delete;

  // Binds host:port (port 0 picks a free one) and serves; returns the bound port. Throws
  // std::runtime_error with a one-line reason when the address cannot be bound (a port in use
  // included) or the web folder cannot be served.
  int Start(const std::string& host, int port);
  // Stops accepting, finishes the requests in progress and closes every connection, within the
  // HTTP stop grace (1 s) and a little more whatever the clients and the database do: requests
  // still waiting for the database then get 503 and the store's calls are interrupted. Safe to
  // call twice.
  void Stop();

  int Port() const { return _port; }
  // "http://HOST:PORT/api", the form of the game's service address.
  std::string BaseUrl() const;

  static LogSink DefaultLog();

  // The verifiers (for tests that wait on what they hold); null before Start.
  VerifierPool* Verifiers() { return _verifiers.get(); }

 private:
  struct Exchange;

  void handle(HttpRequest& request, HttpServer::Reply reply, boost::asio::any_io_executor connection,
              const std::string& address);
  void onDatabase(const std::shared_ptr<Exchange>& exchange, std::function<void(Exchange&)> work);
  void finish(Exchange& exchange);
  // finish on the request's connection thread, from another.
  void finishOnConnection(const std::shared_ptr<Exchange>& exchange);
  void abandonDatabase();

  // The daily routes (DailyRoutes.cpp): true when the path is one of theirs (answered then).
  bool handleDaily(const std::shared_ptr<Exchange>& exchange);
  void submitDaily(const std::shared_ptr<Exchange>& exchange, int64_t day);
  void readBoard(const std::shared_ptr<Exchange>& exchange, int64_t day);
  void readRun(const std::shared_ptr<Exchange>& exchange, int64_t day, const std::string& run);
  int64_t today() const;

  PlayerDatabase& _store;
  LogSink _log;
  ApiOptions _options;
  std::unique_ptr<StaticFiles> _web;
  std::unique_ptr<DatabaseQueue> _database;
  std::unique_ptr<VerifierPool> _verifiers;
  std::unique_ptr<TokenBuckets> _perPlayer, _perAddress;
  std::unique_ptr<BoardCache> _boards;
  std::unique_ptr<HttpServer> _http;
  std::string _host;
  int _port = 0;
};

}  // namespace server
