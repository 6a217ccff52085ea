// The transport of a program that speaks no HTTP (engine_net_null, the verifier's): every request,
// even to a server that would answer, fails as a network failure that says so, through the
// request interface as through Http::Send, and nothing reaches the server.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/ProcessState.h"
#include "net/Http.h"
#include "net/HttpClient.h"
#include "platform/net/LoopbackServer.h"

using namespace std::chrono_literals;

namespace {

TEST(NullHttpTest, EveryRequestFailsSayingTheProgramSpeaksNoHttp) {
  engine::ProcessState::ResetAll();
  testing_http::LoopbackServer server;
  server.Reply(200, "ok");
  const engine::HttpRequest request{"POST", server.Url() + "/api/players", "{}", "application/json", 5s};

  std::optional<engine::HttpOutcome> outcome;
  engine::HttpClient::Start(request, [&](const engine::HttpOutcome& o) { outcome = o; });
  ASSERT_TRUE(engine::HttpClient::Drain(5s));
  ASSERT_TRUE(outcome && outcome->Error);
  EXPECT_EQ(outcome->Error->Kind(), engine::HttpErrorKind::Network);
  EXPECT_EQ(std::string(outcome->Error->what()), "HTTP POST " + request.Url + ": this program speaks no HTTP");

  try {
    engine::Http::Send(request);
    ADD_FAILURE() << "Http::Send answered";
  } catch (const engine::HttpError& e) {
    EXPECT_EQ(e.Kind(), engine::HttpErrorKind::Network);
  }
  EXPECT_TRUE(server.Requests().empty());
  engine::ProcessState::ResetAll();
}

}  // namespace
