// A player service running in the test program on a free loopback port, over a fresh database of
// the store the test is instantiated with (a temp SQLite file, or a new database in the throwaway
// PostgreSQL cluster), and a real HTTP client talking to it.
#pragma once
#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/ApiServer.h"
#include "server/PlayerDatabase.h"

namespace servertest {

enum class StoreKind { Sqlite, Postgres };
std::string StoreName(const ::testing::TestParamInfo<StoreKind>& info);

// The server's log lines, collected from its request threads.
class LogLines {
 public:
  server::ApiServer::LogSink Sink();
  std::vector<std::string> Lines();

 private:
  std::mutex _mutex;
  std::vector<std::string> _lines;
};

// A new GUID in the 36-character form, different on every call.
std::string NewGuid();
// A complete player record for `guid`.
nlohmann::json Record(const std::string& guid);
// The record as the service answers it once it stands at `revision`.
nlohmann::json Revised(nlohmann::json record, int64_t revision);

class ServerFixture : public ::testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Stops the server and closes the store, then opens the same database again and serves it.
  void Restart();
  void Stop();

  // Runs SQL on the server's database through a connection of its own, behind the server's back
  // (a SQLite file is the server's alone while it runs: that server is stopped and started again).
  void ExecuteSql(const std::string& sql);

  std::string BaseUrl() const { return _api->BaseUrl(); }
  server::ApiServer& Api() { return *_api; }
  server::PlayerDatabase& Store() { return *_store; }
  // The options the server starts with; a fixture that needs others overrides this.
  virtual server::ApiOptions Options() { return {}; }
  // The PostgreSQL connection string of the server's database (Postgres only).
  const std::string& PostgresConninfo() const { return _postgres; }
  httplib::Result Get(const std::string& path);
  httplib::Result Post(const std::string& path, const std::string& body,
                       const std::string& contentType = "application/json");
  httplib::Result Put(const std::string& path, const std::string& body);
  // POST with chunked transfer encoding: the server learns the size only as the body arrives.
  httplib::Result PostChunked(const std::string& path, const std::string& body);

  std::shared_ptr<LogLines> log = std::make_shared<LogLines>();

 private:
  void start();
  std::unique_ptr<httplib::Client> client();

  std::filesystem::path _folder;
  std::string _postgres;
  std::unique_ptr<server::PlayerDatabase> _store;
  std::unique_ptr<server::ApiServer> _api;
};

}  // namespace servertest
