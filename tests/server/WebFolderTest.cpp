// gapstrike-server --web DIR: the static files of a folder beside the API, on one origin.
#include <gtest/gtest.h>
#include <httplib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "ServerProcess.h"
#include "support/FreePort.h"
#include "support/TempFolder.h"

namespace servertest {
namespace {

namespace fs = std::filesystem;

// Unpacks a whole gzip stream in one call. The output buffer is 1 MiB, so a longer text does not
// reach Z_STREAM_END and comes back as "(not gzip)", just as damaged or plain bytes do.
std::string gunzip(const std::string& bytes) {
  z_stream z{};
  // 15 is the largest window, and adding 16 makes zlib accept the gzip wrapper alone, not a zlib
  // one.
  inflateInit2(&z, 15 + 16);
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : "(not gzip)";
}

// The temporary stream closes at the end of the statement, so the file is complete on disk before
// the next line runs. The parent folder must exist already.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

class WebFolderTest : public ::testing::Test {
 protected:
  // Lays out the site one level inside a temp folder that also holds secret.txt, so
  // "../secret.txt" seen from the site names a real file. A refusal in the tests is then due to
  // the server, not to a missing target.
  void SetUp() override {
    _outside = MakeTempFolder("gapstrike-web-outside");
    write(_outside / "secret.txt", "not for the web");
    _site = _outside / "site";
    fs::create_directories(_site / "sub");
    write(_site / "index.html", "<!doctype html><title>Gapstrike</title>");
    // The length is given because the literal begins with a NUL, at which a plain C string would
    // end.
    write(_site / "gapstrike.wasm", std::string("\0asm", 4) + std::string(5000, 'w'));
    write(_site / "gapstrike.js", std::string(3000, 'j'));
    write(_site / "sub" / "index.html", "sub page");
    write(_site / "icon.png", "\x89PNG");
    // One link leads out of the site and must not be served, the other stays inside it and must
    // be.
    fs::create_symlink(_outside / "secret.txt", _site / "leak.txt");
    fs::create_symlink(_site / "index.html", _site / "home.html");
    _port = FreeLoopbackPort();
    _server = std::make_unique<ServerProcess>(std::vector<std::string>{"--listen", "127.0.0.1:" + std::to_string(_port),
                                                                       "--db", "players.db", "--web", _site.string()});
    // The wait comes before any request, and a failed assertion here keeps the test body from
    // running against a server that is not up.
    ASSERT_TRUE(_server->WaitUntilServing(_port)) << _server->Output();
  }
  void TearDown() override {
    // Ends the process before the folder it serves is deleted. The site lies inside _outside, so
    // one remove_all clears both, and it removes the links themselves rather than following them.
    _server.reset();
    fs::remove_all(_outside);
  }

  httplib::Result get(const std::string& path, httplib::Headers headers = {}) {
    httplib::Client client("127.0.0.1", _port);
    client.set_read_timeout(5);
    client.set_decompress(false);  // the test reads the bytes as they were sent
    return client.Get(path, headers);
  }

  fs::path _outside, _site;
  int _port = 0;
  std::unique_ptr<ServerProcess> _server;
};

TEST_F(WebFolderTest, FilesGoOutWithTheirTypeAndTheApiStaysUnderItsPrefix) {
  struct Case {
    const char* path;
    const char* type;
    // A std::string rather than a char pointer, since the wasm body contains a NUL.
    std::string body;
  };
  const Case cases[] = {
      {"/", "text/html; charset=utf-8", "<!doctype html><title>Gapstrike</title>"},
      {"/index.html?v=2", "text/html; charset=utf-8", "<!doctype html><title>Gapstrike</title>"},
      {"/sub/", "text/html; charset=utf-8", "sub page"},
      {"/gapstrike.wasm", "application/wasm", std::string("\0asm", 4) + std::string(5000, 'w')},
      {"/gapstrike.js", "application/javascript", std::string(3000, 'j')},
      {"/icon.png", "image/png", "\x89PNG"},
      {"/home.html", "text/html; charset=utf-8", "<!doctype html><title>Gapstrike</title>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto res = get(c.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
    EXPECT_EQ(res->get_header_value("Cache-Control"), "no-cache");
    // An absent header reads as an empty string. These requests name no Accept-Encoding, so the
    // files must go out as they are, even the ones large enough to be worth packing.
    EXPECT_EQ(res->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(res->body, c.body);
  }
  auto api = get("/api/parameter");
  ASSERT_TRUE(api);
  EXPECT_EQ(api->status, 200);
  EXPECT_EQ(api->get_header_value("Content-Type"), "application/json");
  auto noRoute = get("/api/index.html");
  ASSERT_TRUE(noRoute);
  EXPECT_EQ(noRoute->status, 404);
}

TEST_F(WebFolderTest, GzipWhenAcceptedPrecompressedFirstAndRevalidatedBy304) {
  auto wasm = get("/gapstrike.wasm", {{"Accept-Encoding", "gzip, deflate, br"}});
  ASSERT_TRUE(wasm);
  EXPECT_EQ(wasm->get_header_value("Content-Encoding"), "gzip");
  EXPECT_EQ(wasm->get_header_value("Vary"), "Accept-Encoding");
  // The file is 5004 bytes, nearly all one letter, so any real compression falls far below this
  // bound.
  EXPECT_LT(wasm->body.size(), 1000u);
  EXPECT_EQ(gunzip(wasm->body), std::string("\0asm", 4) + std::string(5000, 'w'));

  // A weight of q=0 means "not acceptable", so finding the word gzip in the header is not enough
  // to choose it.
  auto refused = get("/gapstrike.wasm", {{"Accept-Encoding", "gzip;q=0, identity"}});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->get_header_value("Content-Encoding"), "");

  // A NAME.gz beside the file is what goes out (here told apart by its content).
  gzFile gz = gzopen((_site / "gapstrike.js.gz").c_str(), "wb");
  // The file appears while the server is already running, so it has to be noticed at request time
  // and not just at startup.
  gzputs(gz, "precompressed");
  gzclose(gz);
  auto js = get("/gapstrike.js", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(js);
  EXPECT_EQ(gunzip(js->body), "precompressed");

  auto png = get("/icon.png", {{"Accept-Encoding", "gzip"}});
  ASSERT_TRUE(png);
  EXPECT_EQ(png->get_header_value("Content-Encoding"), "") << "images are compressed already";

  std::string etag = wasm->get_header_value("ETag");
  // Size and modification time in hexadecimal: a plain token, no sign anywhere.
  EXPECT_TRUE(std::regex_match(etag, std::regex(R"("[0-9a-f]+-[0-9a-f]+-gz")"))) << etag;
  // The tag was taken from the gzip answer and ends in -gz, so the request accepts gzip again in
  // order to ask about that same form of the file.
  auto again = get("/gapstrike.wasm", {{"Accept-Encoding", "gzip"}, {"If-None-Match", etag}});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 304);
  EXPECT_EQ(again->body, "");
}

// Paths that climb out, plainly or percent-encoded, and those with a NUL, a backslash (%5c) or a
// broken escape get 400. Well-formed paths with nothing to serve get 404: the link leading
// outside, a missing file, and a folder asked for without its final slash.
TEST_F(WebFolderTest, NothingOutsideTheFolderIsServed) {
  struct Case {
    const char* path;
    int status;
  };
  const Case cases[] = {
      {"/../secret.txt", 400},
      {"/%2e%2e/secret.txt", 400},
      {"/sub/../../secret.txt", 400},
      {"/sub/%2E%2E/%2E%2E/secret.txt", 400},
      {"/leak.txt", 404},
      {"/a%00.html", 400},
      {"/..%5csecret.txt", 400},
      {"/missing.js", 404},
      {"/sub", 404},
      {"/%zz", 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto res = get(c.path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, c.status);
    // Checked beside the status, so an error answer that carried the file's text would fail as
    // well.
    EXPECT_EQ(res->body.find("not for the web"), std::string::npos);
  }
  httplib::Client client("127.0.0.1", _port);
  // The file exists, so 405 is about the method and not the path.
  auto post = client.Post("/index.html", "x", "text/plain");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
}

TEST_F(WebFolderTest, HeadGivesTheLengthWithoutTheBody) {
  httplib::Client client("127.0.0.1", _port);
  auto res = client.Head("/gapstrike.js");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // The size of gapstrike.js as a GET would send it, 3000 letters, although no body follows.
  EXPECT_EQ(res->get_header_value("Content-Length"), "3000");
  EXPECT_EQ(res->body, "");
  auto next = client.Get("/index.html");  // the same connection stays in step
  ASSERT_TRUE(next);
  EXPECT_EQ(next->body, "<!doctype html><title>Gapstrike</title>");
}

TEST(WebFolderCommandLine, AMissingFolderIsRefused) {
  ServerProcess server({"--listen", "127.0.0.1:" + std::to_string(FreeLoopbackPort()), "--web", "/nonexistent/site"});
  // Wait gives -1 if the server is still running after its limit, so 2 shows that it exited by
  // itself. Output is read afterwards, when the process has written all it will.
  EXPECT_EQ(server.Wait(), 2);
  EXPECT_NE(server.Output().find("--web"), std::string::npos) << server.Output();
}

}  // namespace
}  // namespace servertest
