// The sample nginx site of deploy/ on loopback: Debian's nginx run in a temp folder (it needs no
// root there: a high port, every path in the folder) with the site as it is shipped (only its port, web folder and
// instance ports replaced), in front of two service instances on one PostgreSQL database: the API is balanced over both
// and survives one of them stopping, and the web folder is served with its types and gzip.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PostgresCluster.h"
#include "RawClients.h"
#include "ServerFixture.h"
#include "ServerProcess.h"
#include "server/StaticFiles.h"
#include "support/FreePort.h"
#include "support/TempFolder.h"

extern char** environ;

namespace servertest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using namespace std::chrono_literals;

std::string readFile(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// nginx in the foreground with a main configuration of its own around the site.
class Nginx {
 public:
  Nginx(const fs::path& folder, const std::string& site) : _folder(folder) {
    std::ofstream(folder / "site.conf") << site;
    std::ofstream(folder / "nginx.conf") << "daemon off;\n"
                                            "worker_processes 1;\n"
                                            "pid "
                                         << (folder / "nginx.pid").string()
                                         << ";\n"
                                            "error_log "
                                         << (folder / "error.log").string()
                                         << " warn;\n"
                                            "events { worker_connections 256; }\n"
                                            "http {\n"
                                            "  access_log off;\n"
                                            "  client_body_temp_path "
                                         << (folder / "body").string()
                                         << ";\n"
                                            "  proxy_temp_path "
                                         << (folder / "proxy").string()
                                         << ";\n"
                                            "  include "
                                         << (folder / "site.conf").string()
                                         << ";\n"
                                            "}\n";
    std::string conf = (folder / "nginx.conf").string(), prefix = folder.string() + "/";
    std::string errors = (folder / "error.log").string();  // -e: not the system's log, even at start
    std::vector<std::string> args = {"/usr/sbin/nginx", "-p", prefix, "-c", conf, "-e", errors};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn(&_pid, argv[0], nullptr, nullptr, argv.data(), environ);
  }
  ~Nginx() {
    kill(_pid, SIGTERM);  // fast shutdown
    waitpid(_pid, nullptr, 0);
  }
  std::string ErrorLog() const { return readFile(_folder / "error.log"); }

 private:
  fs::path _folder;
  pid_t _pid = -1;
};

// The shipped site in front of two instances on one new PostgreSQL database, with a small web
// folder; `client` talks to nginx.
class NginxSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists("/usr/sbin/nginx"))
      GTEST_SKIP() << "no /usr/sbin/nginx (scripts/install-deps installs nginx-light)";
    PostgresCluster& cluster = PostgresCluster::Shared();
    if (!cluster.Installed()) GTEST_SKIP() << cluster.Problem();
    ASSERT_EQ(cluster.Problem(), "");

    folder = MakeTempFolder("gapstrike-nginx");
    chmod(folder.c_str(), 0755);  // nginx's workers run as nobody when the test runs as root
    fs::create_directories(folder / "web");
    std::ofstream(folder / "web" / "index.html") << "<!doctype html><title>Gapstrike</title>";
    std::ofstream(folder / "web" / "gapstrike.wasm") << std::string("\0asm", 4) << std::string(4000, 'w');

    conninfo = cluster.CreateDatabase();
    for (int i = 0; i < 2; ++i) {
      ports[i] = FreeLoopbackPort();
      instances[i] = start(i);
      ASSERT_TRUE(instances[i]->WaitUntilServing(ports[i])) << instances[i]->Output();
    }

    front = FreeLoopbackPort();
    std::string site = readFile(fs::path(GAPSTRIKE_SOURCE_DIR) / "deploy/nginx/gapstrike.conf");
    for (auto [from, to] :
         {std::pair<std::string, std::string>{"listen 80;", "listen 127.0.0.1:" + std::to_string(front) + ";"},
          {"/srv/gapstrike/web", (folder / "web").string()},
          {"/var/log/nginx/gapstrike.access.log", (folder / "access.log").string()},
          {"127.0.0.1:10001", "127.0.0.1:" + std::to_string(ports[0])},
          {"127.0.0.1:10002", "127.0.0.1:" + std::to_string(ports[1])}}) {
      ASSERT_NE(site.find(from), std::string::npos) << "the sample site no longer has " << from;
      site = replaceAll(site, from, to);
    }
    nginx = std::make_unique<Nginx>(folder, site);
    client = std::make_unique<httplib::Client>("127.0.0.1", front);
    client->set_read_timeout(5);
    client->set_decompress(false);
    ASSERT_TRUE(WaitFor([&] { return bool(client->Get("/index.html")); })) << nginx->ErrorLog();
  }
  void TearDown() override {
    client.reset();
    nginx.reset();
    for (auto& instance : instances) instance.reset();
    if (!folder.empty()) fs::remove_all(folder);
  }

  std::unique_ptr<ServerProcess> start(int i) {
    return std::make_unique<ServerProcess>(
        std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(ports[i]), "--postgres", conninfo});
  }
  // SIGTERM, then a new instance on the same port, serving before this returns.
  void restart(int i) {
    instances[i]->Signal(SIGTERM);
    EXPECT_EQ(instances[i]->Wait(), 0);
    instances[i] = start(i);
    ASSERT_TRUE(instances[i]->WaitUntilServing(ports[i])) << instances[i]->Output();
  }

  fs::path folder;
  std::string conninfo;
  int ports[2] = {0, 0};
  int front = 0;  // nginx's port
  std::unique_ptr<ServerProcess> instances[2];
  std::unique_ptr<Nginx> nginx;
  std::unique_ptr<httplib::Client> client;
};

TEST_F(NginxSiteTest, BalancesTwoInstancesSurvivesOneStoppingAndServesTheWebFolder) {
  auto page = client->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<!doctype html><title>Gapstrike</title>");
  EXPECT_EQ(page->get_header_value("Content-Security-Policy"), server::kContentSecurityPolicy);
  auto wasm = client->Get("/gapstrike.wasm", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(wasm);
  EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
  EXPECT_EQ(wasm->get_header_value("Content-Encoding"), "gzip");

  json record = Record(NewGuid());
  std::string path = "/api/player/byguid/" + record["Guid"].get<std::string>();
  ASSERT_EQ(client->Post("/api/player", record.dump(), "application/json")->status, 201);
  for (int i = 0; i < 20; ++i) {
    auto res = client->Get(path);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(json::parse(res->body), Revised(record, 1));
  }
  instances[0]->Signal(SIGTERM);
  instances[0]->Wait();
  instances[1]->Signal(SIGTERM);  // its log is read once it has stopped; then it serves again
  instances[1]->Wait();
  for (auto& instance : instances)
    EXPECT_NE(instance->Output().find("GET /api/player/byguid/" + record["Guid"].get<std::string>().substr(0, 8)),
              std::string::npos)
        << "both instances served reads:\n"
        << instance->Output();

  // One instance only: every request still gets through.
  instances[0].reset();
  instances[1] = start(1);
  ASSERT_TRUE(instances[1]->WaitUntilServing(ports[1])) << instances[1]->Output();
  record["Level"] = 77;
  ASSERT_EQ(client->Put("/api/player/byguid", record.dump(), "application/json")->status, 200);
  for (int i = 0; i < 10; ++i) {
    auto res = client->Get(path);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << nginx->ErrorLog();
    EXPECT_EQ(json::parse(res->body)["Level"], 77);
  }

  // The access log names the reads by the GUID's first group only.
  const std::string guid = record["Guid"].get<std::string>();
  const std::string log = readFile(folder / "access.log");
  EXPECT_NE(log.find("GET /api/player/byguid/" + guid.substr(0, 8) + "-... HTTP/1.1\" 200"), std::string::npos) << log;
  EXPECT_EQ(log.find(guid), std::string::npos) << log;
  EXPECT_EQ(log.find(guid.substr(9)), std::string::npos) << log;
}

// Both instances restarted one right after the other while players register: no registration
// is lost to a 502 (nginx sends a POST to the other instance when the first one fails, and takes a
// restarted instance back within a second), and a registration sent twice gets 409, which the
// game takes as a save of the same record.
TEST_F(NginxSiteTest, RollingRestartsLoseNoRegistration) {
  std::atomic<bool> done{false};
  std::map<int, int> statuses;  // status (-1: no reply) -> how many
  std::thread players([&] {
    httplib::Client player("127.0.0.1", front);
    player.set_read_timeout(10);
    while (!done) {
      auto res = player.Post("/api/player", Record(NewGuid()).dump(), "application/json");
      ++statuses[res ? res->status : -1];
    }
  });
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 2; ++i) restart(i);
  // Each restarted instance takes registrations again.
  for (auto& instance : instances)
    EXPECT_TRUE(WaitFor([&] { return instance->Output().find("POST /api/player 201") != std::string::npos; }));
  done = true;
  players.join();
  int refused = 0;
  for (auto [status, count] : statuses)
    if (status != 201 && status != 409) refused += count;
  EXPECT_EQ(refused, 0) << "of " << statuses[201] << " registrations\n" << nginx->ErrorLog();
}

}  // namespace
}  // namespace servertest
