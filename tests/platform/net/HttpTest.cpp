// engine::Http against real servers on loopback: what a request carries, what comes back, and the
// failure kinds (refused, time-out, error status, invalid URL, untrusted certificate).
#include "net/Http.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/ProcessState.h"
#include "LoopbackServer.h"
#include "support/TempFolder.h"

using engine::Http;
using engine::HttpError;
using engine::HttpErrorKind;
using engine::HttpRequest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// Sends blocking requests through Http::Send to servers that run on other threads of the test
// process, and checks both the reply and what the server recorded. Failures go through
// expectFailure, which turns the thrown HttpError into a checked return value, so a test can look
// at it further. The default time-out is process-wide state, so ProcessState is reset before and
// after each test to keep a changed value from reaching the next one.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ProcessState::ResetAll(); }
  void TearDown() override { engine::ProcessState::ResetAll(); }

  // Sends and expects an HttpError of the given kind whose message holds the given words.
  static HttpError expectFailure(const HttpRequest& request, HttpErrorKind kind, const std::string& words) {
    // Only HttpError is caught; another exception type leaves the helper and fails the test.
    try {
      Http::Send(request);
    } catch (const HttpError& e) {
      // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
      // return one.
      EXPECT_EQ(e.Kind(), kind) << e.what();
      EXPECT_NE(std::string(e.what()).find(words), std::string::npos) << e.what();
      return e;
    }
    // Reached only when Send returned normally. The error made below just lets the caller carry on
    // after the recorded failure.
    ADD_FAILURE() << "no error for " << request.Method << " " << request.Url;
    return HttpError(kind, "");
  }
};

TEST_F(HttpTest, RequestReachesTheServerAndTheReplyComesBack) {
  testing_http::LoopbackServer server;
  struct Case {
    const char* method;
    const char* path;
    std::string body;
    const char* contentType;
    int status;
  };
  // 19 characters but 24 bytes, so a length counted in characters would cut the body short.
  const std::string utf8 = "{\"Name\": \"Zoë 金 ✓\"}";
  for (const Case& c : {Case{"GET", "/api/player/byguid/0a1b", "", "application/json", 200},
                        Case{"POST", "/api/player", utf8, "application/json", 201},
                        Case{"PUT", "/api/player/byguid", utf8, "application/json", 200},
                        Case{"PUT", "/api/empty", "", "text/plain", 200},
                        Case{"DELETE", "/api/player?x=1", "", "", 204}}) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    // HTTP allows no body with a 204, so the expected reply is empty there.
    const std::string replyBody = c.status == 204 ? "" : "reply ✓ " + std::string(c.method);
    server.Reply(c.status, replyBody);
    HttpRequest request{c.method, server.Url() + c.path, c.body, c.contentType, std::nullopt};
    auto response = Http::Send(request);
    EXPECT_EQ(response.Status, c.status);
    EXPECT_EQ(response.Body, replyBody);
    // Requests returns a temporary copy of the list, so the last entry is copied out; a reference
    // to it would dangle.
    auto got = server.Requests().back();
    EXPECT_EQ(got.Method, c.method);
    EXPECT_EQ(got.Path, c.path);
    // For the DELETE case this also passes when the header is absent, since a missing header reads
    // as an empty string.
    EXPECT_EQ(got.ContentType, c.contentType);
    EXPECT_EQ(got.Body, c.body);
  }
  // One recorded request for each case: nothing was sent twice.
  EXPECT_EQ(server.Requests().size(), 5u);
}

TEST_F(HttpTest, ErrorStatusFailsWithTheStatus) {
  testing_http::LoopbackServer server;
  for (int status : {400, 404, 500, 503}) {
    server.Reply(status, "no such player");
    auto e = expectFailure({"GET", server.Url() + "/api/x", "", "application/json", std::nullopt},
                           HttpErrorKind::ErrorStatus, "error status " + std::to_string(status));
    EXPECT_EQ(e.Status(), status);
    // The server's reply body is part of the message too, next to the status.
    EXPECT_NE(std::string(e.what()).find("no such player"), std::string::npos);
  }
  // 399 is the last status below the error range, and it comes back as an ordinary response.
  server.Reply(399, "");
  EXPECT_EQ(Http::Send({"GET", server.Url() + "/api/x", "", "", std::nullopt}).Status, 399);
}

// A reply of 1 MiB is kept; one byte more is refused, whether its size is announced or streamed.
TEST_F(HttpTest, ReplyLargerThanOneMebibyteIsRefused) {
  testing_http::LoopbackServer server;
  server.Reply(200, std::string(Http::kMaxReplyBytes, 'x'));
  EXPECT_EQ(Http::Send({"GET", server.Url() + "/big", "", "", std::nullopt}).Body.size(), Http::kMaxReplyBytes);
  // A body set as a whole is sent with its Content-Length, so this is the announced case.
  server.Reply(200, std::string(Http::kMaxReplyBytes + 1, 'x'));
  expectFailure({"GET", server.Url() + "/big", "", "", std::nullopt}, HttpErrorKind::Network, "larger than 1048576 bytes");

  httplib::Server streaming;  // no Content-Length: chunks until the client gives up
  streaming.Get("/", [](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [](size_t offset, httplib::DataSink& sink) {
      // Returning false ends the stream. The client should give up during the 17th chunk, as 16
      // chunks of 64 KiB make exactly 1 MiB; this bound at 64 times the limit keeps the server
      // from streaming forever if it does not.
      if (offset > 64 * Http::kMaxReplyBytes) return false;
      const std::string chunk(64 * 1024, 'y');
      return sink.write(chunk.data(), chunk.size());
    });
  });
  // Binding happens before the thread starts, so the port is known here and the thread only has to
  // serve.
  const int port = streaming.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { streaming.listen_after_bind(); });
  testing_http::WaitUntilRunning(streaming);
  expectFailure({"GET", "http://127.0.0.1:" + std::to_string(port) + "/", "", "", 10s}, HttpErrorKind::Network,
                "larger than 1048576 bytes");
  // stop makes listen_after_bind return; without it the join would wait forever.
  streaming.stop();
  thread.join();
}

TEST_F(HttpTest, RefusedConnectionSaysSo) {
  expectFailure({"POST", testing_http::RefusedUrl() + "/api/player", "{}", "application/json", std::nullopt},
                HttpErrorKind::ConnectionRefused, "connection refused");
}

// A server that accepts and never answers cannot hold a request longer than its time-out: the
// request's own, or else the global default.
TEST_F(HttpTest, SilentServerTimesOut) {
  // The connection itself succeeds from the listener's backlog, so what runs out is the wait for a
  // reply and the kind is Timeout, not ConnectionRefused.
  testing_http::SilentListener silent;
  expectFailure({"GET", silent.Url() + "/api/parameter", "", "application/json", 200ms},
                HttpErrorKind::Timeout, "timed out after 200 ms");

  EXPECT_EQ(Http::DefaultTimeout(), 10s);
  Http::SetDefaultTimeout(150ms);
  expectFailure({"GET", silent.Url() + "/api/parameter", "", "application/json", std::nullopt},
                HttpErrorKind::Timeout, "timed out after 150 ms");
  // A zero default is rejected with invalid_argument, not with an HttpError.
  EXPECT_THROW(Http::SetDefaultTimeout(0ms), std::invalid_argument);
  // The reset has to undo the 150 ms set above.
  engine::ProcessState::ResetAll();
  EXPECT_EQ(Http::DefaultTimeout(), 10s);
}

TEST_F(HttpTest, InvalidUrlFailsBeforeAnythingIsSent) {
  // In turn: empty, no scheme, a host and port without a scheme, a scheme without a host, and a
  // well-formed URL whose scheme is not http or https.
  for (const char* url : {"", "not a url", "localhost:10000/api", "http://", "ftp://example.com/x"}) {
    SCOPED_TRACE(url);
    EXPECT_THROW(Http::CheckUrl(url), HttpError);
    expectFailure({"GET", url, "", "", std::nullopt}, HttpErrorKind::InvalidUrl, "invalid URL");
  }
  EXPECT_NO_THROW(Http::CheckUrl("http://localhost:10000/api/player/byguid"));
  EXPECT_NO_THROW(Http::CheckUrl("https://example.com/api"));
}

// https checks the certificate: a server with a self-signed one is refused.
TEST_F(HttpTest, UntrustedCertificateFails) {
  const fs::path dir = MakeTempFolder("gapstrike-tls");
  // The -nodes option leaves the key unencrypted, so the server can load it without a passphrase.
  std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                    "-subj /CN=127.0.0.1 -keyout " + (dir / "key.pem").string() + " -out " +
                    (dir / "cert.pem").string() + " >/dev/null 2>&1";
  // A machine without a working openssl command skips the test instead of failing it.
  if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl cannot make a test certificate";
  httplib::SSLServer server((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
  // Checked before the thread exists, so an early return here leaves no running thread behind.
  ASSERT_TRUE(server.is_valid());
  // Were the certificate accepted, this would answer 200 and expectFailure would report that no
  // error came.
  server.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
  int port = server.bind_to_any_port("127.0.0.1");
  std::thread thread([&] { server.listen_after_bind(); });
  testing_http::WaitUntilRunning(server);

  expectFailure({"GET", "https://127.0.0.1:" + std::to_string(port) + "/", "", "", 5s},
                HttpErrorKind::Certificate, "certificate");
  server.stop();
  thread.join();
  fs::remove_all(dir);
}

}  // namespace
