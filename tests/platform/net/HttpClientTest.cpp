// engine::HttpClient against real servers on loopback: a request returns at once, its outcome
// (reply or failure) arrives through Poll on the polling thread (a world's frame polls), Drain
// waits a bounded time, a reset drops the completions still due, and no worker thread is left
// running.
#include "net/HttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "LoopbackServer.h"
#include "core/ProcessState.h"
#include "core/Testing.h"

using engine::HttpClient;
using engine::HttpErrorKind;
using engine::HttpOutcome;
using engine::HttpRequest;
using namespace std::chrono_literals;

namespace {

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ProcessState::ResetAll(); }
  void TearDown() override { engine::ProcessState::ResetAll(); }

  // Starts a request whose completion records its outcome and the thread it ran on.
  void start(HttpRequest request) {
    HttpClient::Start(std::move(request), [this](const HttpOutcome& outcome) {
      outcomes.push_back(outcome);
      threads.push_back(std::this_thread::get_id());
    });
  }

  std::vector<HttpOutcome> outcomes;
  std::vector<std::thread::id> threads;
};

TEST_F(HttpClientTest, ReplyArrivesThroughPollOnThePollingThread) {
  testing_http::LoopbackServer server;
  server.Reply(201, "{\"Level\": 7}");
  start({"POST", server.Url() + "/api/player", "{}", "application/json", 5s});
  EXPECT_TRUE(outcomes.empty()) << "a completion ran inside Start";
  EXPECT_EQ(HttpClient::InFlight(), 1u);

  EXPECT_TRUE(HttpClient::Drain(5s));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_FALSE(outcomes[0].Error);
  EXPECT_EQ(outcomes[0].Response.Status, 201);
  EXPECT_EQ(outcomes[0].Response.Body, "{\"Level\": 7}");
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  EXPECT_EQ(HttpClient::InFlight(), 0u);
  EXPECT_EQ(server.Requests().at(0).Body, "{}");

  HttpClient::Poll();  // a completion runs once
  EXPECT_EQ(outcomes.size(), 1u);
}

// In a running world no one polls by hand: the world hands the outcome over at the start of a
// frame, in its input step, so every callback of that frame sees it.
TEST_F(HttpClientTest, AWorldHandsTheOutcomeOverAtTheStartOfAFrame) {
  testing_http::LoopbackServer server;
  server.Reply(200, "ok");
  engine::testing::TestWorld world;
  start({"GET", server.Url() + "/api/parameter", "", "application/json", 5s});
  ASSERT_TRUE(world.StepUntil([&] { return !outcomes.empty(); }));
  EXPECT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].Response.Body, "ok");
  EXPECT_EQ(threads[0], std::this_thread::get_id());
  EXPECT_EQ(HttpClient::InFlight(), 0u);
}

// Each failure arrives as the HttpError that Http::Send would have thrown.
TEST_F(HttpClientTest, FailuresArriveAsTheirKind) {
  testing_http::LoopbackServer server;
  server.Reply(503, "down");
  testing_http::SilentListener silent;
  start({"GET", server.Url() + "/api/player/byguid/x", "", "application/json", 5s});
  start({"GET", testing_http::RefusedUrl() + "/api", "", "", 5s});
  start({"GET", silent.Url() + "/api", "", "", 200ms});
  start({"GET", "not a url", "", "", 5s});
  start({"GET", server.Url() + "/api", "", "", 0ms});  // a time-out the engine refuses

  EXPECT_TRUE(HttpClient::Drain(5s));
  ASSERT_EQ(outcomes.size(), 5u);
  std::vector<HttpErrorKind> kinds;
  for (const HttpOutcome& o : outcomes) {
    ASSERT_TRUE(o.Error);
    kinds.push_back(o.Error->Kind());
  }
  std::sort(kinds.begin(), kinds.end());
  EXPECT_EQ(kinds,
            (std::vector<HttpErrorKind>{HttpErrorKind::InvalidUrl, HttpErrorKind::ConnectionRefused,
                                        HttpErrorKind::Timeout, HttpErrorKind::ErrorStatus, HttpErrorKind::Network}));
  for (const HttpOutcome& o : outcomes)
    if (o.Error->Kind() == HttpErrorKind::ErrorStatus) {
      EXPECT_EQ(o.Error->Status(), 503);
    }
}

// A silent server holds neither Start nor Drain longer than asked; the request stays in flight
// and its completion runs once its own time-out has passed.
TEST_F(HttpClientTest, DrainGivesUpAtItsLimit) {
  testing_http::SilentListener silent;
  start({"PUT", silent.Url() + "/api/player/byguid", "{}", "application/json", 1s});
  EXPECT_FALSE(HttpClient::Drain(50ms));
  EXPECT_TRUE(outcomes.empty());
  EXPECT_EQ(HttpClient::InFlight(), 1u);

  EXPECT_TRUE(HttpClient::Drain(5s));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(outcomes[0].Error->Kind(), HttpErrorKind::Timeout);
}

// A completion may start the next request (a resend); Drain waits for that one too.
TEST_F(HttpClientTest, CompletionCanStartAnotherRequest) {
  testing_http::LoopbackServer server;
  server.Reply(200, "ok");
  HttpClient::Start({"GET", server.Url() + "/first", "", "", 5s}, [&](const HttpOutcome&) {
    start({"GET", server.Url() + "/second", "", "", 5s});
  });
  EXPECT_TRUE(HttpClient::Drain(5s));
  ASSERT_EQ(outcomes.size(), 1u);
  EXPECT_EQ(server.Requests().size(), 2u);
}

TEST_F(HttpClientTest, ThrowingCompletionDoesNotStopTheOthers) {
  testing_http::LoopbackServer server;
  HttpClient::Start({"GET", server.Url() + "/a", "", "", 5s},
                    [](const HttpOutcome&) { throw std::runtime_error("boom"); });
  start({"GET", server.Url() + "/b", "", "", 5s});
  EXPECT_TRUE(HttpClient::Drain(5s));
  EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(HttpClientTest, ResetDropsTheCompletionsStillDue) {
  testing_http::LoopbackServer server;
  testing_http::SilentListener silent;
  start({"GET", server.Url() + "/done", "", "", 5s});
  start({"GET", silent.Url() + "/never", "", "", 300ms});
  while (server.Requests().empty()) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(50ms);  // the first reply is back in the queue, the second still out

  engine::ProcessState::ResetAll();
  EXPECT_EQ(HttpClient::InFlight(), 0u);
  std::this_thread::sleep_for(500ms);  // the silent request times out after the reset
  HttpClient::Poll();
  EXPECT_TRUE(HttpClient::Drain(1s));
  EXPECT_TRUE(outcomes.empty());
}

// Every worker is joined: those whose request is done at the next Poll, those still on the wire
// (a silent server, a long time-out) by the shutdown, which cancels them well within its limit
// and runs none of their completions.
TEST_F(HttpClientTest, NoWorkerOutlivesTheShutdown) {
  testing_http::LoopbackServer server;
  testing_http::SilentListener silent;
  start({"GET", server.Url() + "/done", "", "", 5s});
  EXPECT_TRUE(HttpClient::Drain(5s));
  EXPECT_EQ(HttpClient::Workers(), 0u);

  for (int i = 0; i < 4; ++i) start({"GET", silent.Url() + "/never", "", "", 60s});
  EXPECT_EQ(HttpClient::Workers(), 4u);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_TRUE(HttpClient::Shutdown(HttpClient::kShutdownLimit));
  EXPECT_LT(std::chrono::steady_clock::now() - started, HttpClient::kShutdownLimit);
  EXPECT_EQ(HttpClient::Workers(), 0u);
  EXPECT_EQ(HttpClient::InFlight(), 0u);
  HttpClient::Poll();
  EXPECT_EQ(outcomes.size(), 1u);

  start({"GET", server.Url() + "/after", "", "", 5s});  // requests work again after a shutdown
  EXPECT_TRUE(HttpClient::Drain(5s));
  EXPECT_EQ(outcomes.size(), 2u);
}

}  // namespace
