// The server executable under clients that misbehave or come in crowds, on loopback: slow clients
// never hold back the others, a request has a deadline, kept-alive connections idle out, past the
// connection cap (or one address's share of it) a client gets 503 at once, a port in use is
// refused, and SIGTERM ends the service within two seconds whatever the clients do. The tests
// wait on what the server holds (ServerProcess::Holds), never on a sleep.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "RawClients.h"
#include "ServerProcess.h"
#include "support/FreePort.h"

namespace servertest {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kGetParameters = "GET /api/parameter HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";

// The executable on a free port with a SQLite file of its own, serving before the test goes on.
class RunningServer {
 public:
  explicit RunningServer(std::vector<std::string> extra = {}) : port(FreeLoopbackPort()) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:" + std::to_string(port), "--db", "players.db"};
    args.insert(args.end(), extra.begin(), extra.end());
    process = std::make_unique<ServerProcess>(args);
    EXPECT_TRUE(process->WaitUntilServing(port)) << process->Output();
  }
  int port;
  std::unique_ptr<ServerProcess> process;
};

TEST(ServerConnections, TwoHundredClientsSendingAByteASecondDoNotHoldBackNormalRequests) {
  RaiseDescriptorLimit();
  RunningServer server;
  Drippers slow(server.port, 200, kGetParameters);
  ASSERT_EQ(slow.Connected(), 200);
  ASSERT_TRUE(WaitFor([&] { return server.process->Holds(slow.Sockets()).accepted == 200; }))
      << "every slow client is being read";
  httplib::Client client("127.0.0.1", server.port);
  client.set_connection_timeout(2);
  client.set_read_timeout(2);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    auto res = client.Get("/api/parameter");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, 200);
  }
}

TEST(ServerConnections, ARequestMustArriveWholeWithinTheDeadlineHoweverSteadilyItDrips) {
  RunningServer server({"--request-timeout", "1"});
  int fd = ConnectLoopback(server.port);
  ASSERT_GE(fd, 0);
  auto start = Clock::now();
  bool closed = false;
  for (char byte : kGetParameters) {  // a byte every 200 ms: each read is quick, the whole is not
    send(fd, &byte, 1, MSG_NOSIGNAL);
    if ((closed = ClosedByPeer(fd, 200ms))) break;
  }
  EXPECT_TRUE(closed);
  EXPECT_LT(Clock::now() - start, 3s);
  close(fd);
}

TEST(ServerConnections, KeptAliveConnectionServesManyRequestsAndClosesOnceIdle) {
  RunningServer server({"--idle-timeout", "0.5"});
  int fd = ConnectLoopback(server.port);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    std::string reply = Ask(fd, kGetParameters);
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 200 ")) << reply.substr(0, 100);
  }
  EXPECT_TRUE(ClosedByPeer(fd, 2s)) << "an idle kept-alive connection is closed after its time-out";
  close(fd);
}

// Each request moves the connection's deadline on: one in use for longer than its idle time-out
// (a request every 50 ms for 2.5 s, with a time-out of 1 s) is never closed as idle.
TEST(ServerConnections, KeptAliveConnectionInUseOutlastsItsIdleTimeOut) {
  RunningServer server({"--idle-timeout", "1"});
  int fd = ConnectLoopback(server.port);
  ASSERT_GE(fd, 0);
  const auto started = Clock::now();
  for (int i = 0; Clock::now() - started < 2500ms; ++i) {
    SCOPED_TRACE(i);
    std::string reply = Ask(fd, kGetParameters);
    ASSERT_TRUE(reply.starts_with("HTTP/1.1 200 ")) << "closed while in use: " << reply.substr(0, 100);
    std::this_thread::sleep_for(50ms);  // idle between requests, well within the time-out
  }
  close(fd);
}

TEST(ServerConnections, ExpectContinueIsAnsweredBeforeTheBodyIsSent) {
  RunningServer server;
  const std::string body = R"({"Gold":1,"Guid":"3f2504e0-4f89-41d3-9a0c-0305e82c3301","Level":2,"Name":"Ann",)"
                           R"("NextRewardTime":"2026-12-23T14:07:45","OwnedWeapons":[],"SelectedWeapon":""})";
  int fd = ConnectLoopback(server.port);
  ASSERT_GE(fd, 0);
  std::string interim = Ask(fd,
                            "POST /api/player HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                            "Expect: 100-continue\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n");
  EXPECT_EQ(interim, "HTTP/1.1 100 Continue\r\n\r\n");
  std::string reply = Ask(fd, body);
  EXPECT_TRUE(reply.starts_with("HTTP/1.1 201 ")) << reply;
  close(fd);
}

TEST(ServerConnections, TwoThousandConnectionsAtOnceAreAllAnswered) {
  RaiseDescriptorLimit();
  RunningServer server({"--max-connections-per-address", "2000"});  // all of them come from 127.0.0.1
  EXPECT_EQ(ConcurrentGets(server.port, 2000, "/api/parameter", 30s), 2000);
}

// A GET of the parameters on a new connection from `from`: the whole reply.
std::string getFrom(int port, const char* from) {
  int fd = ConnectLoopback(port, from);
  std::string reply = Ask(fd, kGetParameters);
  close(fd);
  return reply;
}

// Past the cap, and past one address's share of it: a new connection gets 503 at once, others
// are served, and service resumes once connections close. 127.0.0.2 is a loopback address too.
TEST(ServerConnections, PastTheCapANewConnectionGets503AtOnceAndServiceResumesBelowIt) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    const char* refusal;
    const char* servedFrom;  // an address still served while the connections are held, or null
  };
  const Case cases[] = {
      {"the cap",
       {"--max-connections", "20", "--max-connections-per-address", "20"},
       "connection limit; retry",
       nullptr},
      {"one address's share",
       {"--max-connections", "40", "--max-connections-per-address", "20"},
       "connection limit for your address",
       "127.0.0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunningServer server(c.options);
    // The connection that saw it serving is gone, so these 20 are all it counts.
    ASSERT_TRUE(WaitFor([&] { return server.process->Connections() == 0; }));
    std::vector<int> idle;
    for (int i = 0; i < 20; ++i) idle.push_back(ConnectLoopback(server.port));
    ASSERT_TRUE(WaitFor([&] { return server.process->Holds(idle).accepted == 20; }));
    auto start = Clock::now();
    std::string reply = getFrom(server.port, "127.0.0.1");
    EXPECT_TRUE(reply.starts_with("HTTP/1.1 503 ")) << reply;
    EXPECT_NE(reply.find(c.refusal), std::string::npos) << reply;
    EXPECT_LT(Clock::now() - start, 1s);
    if (c.servedFrom) {
      EXPECT_TRUE(getFrom(server.port, c.servedFrom).starts_with("HTTP/1.1 200 "));
    }
    for (int fd : idle) close(fd);
    EXPECT_TRUE(WaitFor([&] { return getFrom(server.port, "127.0.0.1").starts_with("HTTP/1.1 200 "); }));
  }
}

TEST(ServerPort, AServerStartedOnAPortInUseExitsWith1AndOneLineWhileTheFirstServesOn) {
  RunningServer first;
  ServerProcess second({"--listen", "127.0.0.1:" + std::to_string(first.port), "--db", "other.db"});
  EXPECT_EQ(second.Wait(3s), 1);
  std::string output = second.Output();
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
  EXPECT_NE(output.find("gapstrike-server: cannot listen on 127.0.0.1:" + std::to_string(first.port)),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("in use"), std::string::npos) << output;
  httplib::Client client("127.0.0.1", first.port);
  for (int i = 0; i < 10; ++i) {
    auto res = client.Get("/api/parameter");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
}

TEST(ServerStop, SigtermEndsTheServiceWithin2sWhateverTheClientsDo) {
  RaiseDescriptorLimit();
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal);
    RunningServer server;
    Drippers slow(server.port, 100, kGetParameters);
    std::vector<int> idle;
    for (int i = 0; i < 20; ++i) {  // kept alive after a request, then silent
      idle.push_back(ConnectLoopback(server.port));
      Ask(idle.back(), kGetParameters);
    }
    // Clients that send a request and never read its reply.
    std::vector<int> deaf;
    for (int i = 0; i < 20; ++i) {
      deaf.push_back(ConnectLoopback(server.port));
      for (int k = 0; k < 50; ++k) send(deaf.back(), kGetParameters.data(), kGetParameters.size(), MSG_NOSIGNAL);
    }
    std::vector<int> all = slow.Sockets();
    all.insert(all.end(), idle.begin(), idle.end());
    all.insert(all.end(), deaf.begin(), deaf.end());
    ASSERT_TRUE(WaitFor([&] { return server.process->Holds(all).accepted == int(all.size()); }));
    auto start = Clock::now();
    server.process->Signal(signal);
    EXPECT_EQ(server.process->Wait(2s), 0) << server.process->Output();
    EXPECT_LT(Clock::now() - start, 2s);
    for (int fd : idle) close(fd);
    for (int fd : deaf) close(fd);
  }
}

}  // namespace
}  // namespace servertest
