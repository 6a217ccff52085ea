// gapstrike-server: the player service the game's online mode talks to.
//   gapstrike-server [--listen HOST:PORT] [--db FILE | --postgres CONNINFO [--connections N]]
//                    [--web DIR] [--max-connections N] [--max-connections-per-address N]
//                    [--request-timeout S] [--idle-timeout S] [--threads N]
//                    [--verifier PATH] [--verify-workers N] [--verify-queue N] [--verify-timeout S]
//                    [--submits-per-minute N] [--submits-per-minute-per-address N] [--board-cache S]
//                    [--client-address-header NAME]
// Serves until SIGINT or SIGTERM, then closes within two seconds. Exit status 2 for a bad command
// line, 1 when the store cannot be opened or the address cannot be bound (a port in use included).
#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "server/ApiServer.h"
#include "server/HttpServer.h"
#include "server/PlayerDatabase.h"
#include "server/PostgresDatabase.h"
#include "server/RequestLog.h"
#include "server/SqliteDatabase.h"
#include "server/VerifierPool.h"

namespace {

struct Address {
  std::string host;
  int port = 0;
};

// "HOST:PORT" with a port from 1 to 65535; the last colon splits, so "[::1]:80" style is not needed.
std::optional<Address> parseAddress(const std::string& text) {
  size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return std::nullopt;
  std::string digits = text.substr(colon + 1);
  if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  int port = std::stoi(digits);
  if (port < 1 || port > 65535) return std::nullopt;
  return Address{text.substr(0, colon), port};
}

// Every connection is a descriptor: take what the hard limit allows.
void raiseDescriptorLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

// Whatever escapes (the command line's own set-up included) ends the program with a line and
// status 1, never with std::terminate.
int main(int argc, char** argv) try {
  CLI::App cli{"Gapstrike player service"};
  std::string listen = "127.0.0.1:10000";
  std::string db = "gapstrike-server.db";
  std::string postgres;
  std::string web;
  server::PostgresLimits postgresLimits;
  server::ApiOptions options;
  double requestTimeout = 10, idleTimeout = 5, verifyTimeout = 10, boardCache = 1;
  server::DailyOptions& daily = options.Daily;
  cli.add_option("--listen", listen, "HOST:PORT to serve on")->capture_default_str();
  auto* dbOption = cli.add_option("--db", db, "SQLite database file, created when missing")->capture_default_str();
  cli.add_option("--postgres", postgres, "PostgreSQL connection string instead of SQLite")->excludes(dbOption);
  cli.add_option("--connections", postgresLimits.Connections,
                 "PostgreSQL connections of this instance (its database threads)")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  cli.add_option("--web", web, "also serve the static files of this folder (the browser build)")
      ->check(CLI::ExistingDirectory);
  cli.add_option("--max-connections", options.Http.MaxConnections,
                 "open connections served at once; past them a new one gets 503")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  cli.add_option("--max-connections-per-address", options.Http.MaxConnectionsPerAddress,
                 "of those, open connections from one client address (behind a proxy: all of them)")
      ->check(CLI::Range(1, 1000000))
      ->capture_default_str();
  cli.add_option("--request-timeout", requestTimeout,
                 "seconds a whole request (headers and body) may take to arrive, and its reply to leave")
      ->check(CLI::Range(0.1, 3600.0))
      ->capture_default_str();
  cli.add_option("--threads", options.Http.Threads, "threads serving connections; 0: one per core")
      ->check(CLI::Range(0, 1024))
      ->capture_default_str();
  cli.add_option("--idle-timeout", idleTimeout, "seconds a kept-alive connection may wait for its next request")
      ->check(CLI::Range(0.1, 3600.0))
      ->capture_default_str();
  cli.add_option("--verifier", daily.Verifier.Program,
                 "the gapstrike-verify program that plays daily attempts again (default: the one beside this "
                 "executable)");
  cli.add_option("--verify-workers", daily.Verifier.Workers, "verifier processes; 0: one per core")
      ->check(CLI::Range(0, 1024))
      ->capture_default_str();
  cli.add_option("--verify-queue", daily.Verifier.QueueCapacity,
                 "daily attempts waiting for a verifier; past them a new one gets 503")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  cli.add_option("--verify-timeout", verifyTimeout,
                 "seconds a verifier may take over one attempt before it is killed and started again")
      ->check(CLI::Range(0.1, 3600.0))
      ->capture_default_str();
  cli.add_option("--submits-per-minute", daily.PlayerPerMinute,
                 "daily attempts a player may submit per minute (a burst of as many at once)")
      ->check(CLI::Range(0.01, 100000.0))
      ->capture_default_str();
  cli.add_option("--submits-per-minute-per-address", daily.AddressPerMinute,
                 "daily attempts one client address may submit per minute (a burst of half as many)")
      ->check(CLI::Range(0.01, 1000000.0))
      ->capture_default_str();
  cli.add_option("--board-cache", boardCache,
                 "seconds a day's top board is kept before it is read again (this instance's own submissions "
                 "renew it at once); 0: not kept")
      ->check(CLI::Range(0.0, 3600.0))
      ->capture_default_str();
  cli.add_option("--client-address-header", daily.ClientAddressHeader,
                 "behind a proxy on this machine: the header naming the client's address (X-Real-IP), for the "
                 "per-address submission limit");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return cli.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "gapstrike-server: %s\n", e.what());
    return 2;
  }
  std::optional<Address> address = parseAddress(listen);
  if (!address) {
    std::fprintf(stderr, "gapstrike-server: --listen: \"%s\" is not HOST:PORT with a port from 1 to 65535\n",
                 listen.c_str());
    return 2;
  }

  // A peer gone while a reply is written is an error of that write, not the end of the service.
  std::signal(SIGPIPE, SIG_IGN);
  // The signals are taken by sigwait below, not by a handler, so every thread must block them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  raiseDescriptorLimit();
  server::RequestLog::Sink log = server::RequestLog::Stderr().AsSink();
  try {
    std::unique_ptr<server::PlayerDatabase> store;
    if (!postgres.empty())
      store = std::make_unique<server::PostgresDatabase>(postgres, postgresLimits);
    else
      store = std::make_unique<server::SqliteDatabase>(db);
    auto millis = [](double seconds) { return std::chrono::milliseconds(static_cast<long>(seconds * 1000)); };
    options.Http.RequestDeadline = millis(requestTimeout);
    options.Http.IdleTimeout = millis(idleTimeout);
    options.WebFolder = web;
    daily.Verifier.TimeLimit = millis(verifyTimeout);
    daily.PlayerBurst = std::max(1.0, daily.PlayerPerMinute);
    daily.AddressBurst = std::max(1.0, daily.AddressPerMinute / 2);
    daily.BoardCacheLife = millis(boardCache);
    server::ApiServer api(*store, log, options);
    api.Start(address->host, address->port);
    log(fmt::format("gapstrike-server: serving {} on {} store{}", api.BaseUrl(),
                    postgres.empty() ? "the SQLite" : "the PostgreSQL",
                    web.empty() ? "" : ", and the files of " + web));
    int signal = 0;
    sigwait(&stopSignals, &signal);
    api.Stop();
    log("gapstrike-server: stopped");
    server::RequestLog::Stderr().Flush();
  } catch (const std::exception& e) {
    server::RequestLog::Stderr().Flush();
    std::fprintf(stderr, "gapstrike-server: %s\n", e.what());
    return 1;
  }
  return 0;
} catch (const std::exception& e) {
  std::fprintf(stderr, "gapstrike-server: %s\n", e.what());
  return 1;
} catch (...) {
  std::fprintf(stderr, "gapstrike-server: failed for an unknown reason\n");
  return 1;
}
