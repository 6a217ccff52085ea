// The browser's side of engine::HttpClient, run in the browser by web.test.js: each request of a
// table goes through HttpClient at once, the frame polls, and each outcome is printed as one line
//   outcome NAME ok STATUS BYTES      or      outcome NAME error KIND STATUS
// then "done" (after a further half second, so that a dropped completion would have shown).
//   arguments: ORIGIN SILENT_URL REFUSED_URL
#include <emscripten.h>

#include <cstdio>
#include <string>
#include <vector>

#include "net/HttpClient.h"

namespace {

const char* kindName(engine::HttpErrorKind kind) {
  switch (kind) {
    case engine::HttpErrorKind::InvalidUrl: return "InvalidUrl";
    case engine::HttpErrorKind::ConnectionRefused: return "ConnectionRefused";
    case engine::HttpErrorKind::Timeout: return "Timeout";
    case engine::HttpErrorKind::ErrorStatus: return "ErrorStatus";
    case engine::HttpErrorKind::Certificate: return "Certificate";
    case engine::HttpErrorKind::Network: return "Network";
  }
  return "?";
}

int pending = 0;
double doneAt = 0;

engine::HttpCompletion print(std::string name) {
  ++pending;
  return [name](const engine::HttpOutcome& o) {
    if (o.Error)
      std::printf("outcome %s error %s %ld\n", name.c_str(), kindName(o.Error->Kind()), o.Error->Status());
    else
      std::printf("outcome %s ok %ld %zu\n", name.c_str(), o.Response.Status, o.Response.Body.size());
    std::fflush(stdout);
    if (--pending == 0) doneAt = emscripten_get_now() + 500;
  };
}

void frame() {
  engine::HttpClient::Poll();
  if (doneAt > 0 && emscripten_get_now() >= doneAt) {
    std::printf("in flight %zu\ndone\n", engine::HttpClient::InFlight());
    std::fflush(stdout);
    emscripten_cancel_main_loop();
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::printf("usage: ORIGIN SILENT_URL REFUSED_URL\n");
    return 2;
  }
  const std::string origin = argv[1];
  using engine::HttpClient;
  using std::chrono::milliseconds;

  // A request dropped by a reset never completes, and leaves nothing in flight.
  HttpClient::Start({"GET", origin + "/api/parameter", "", "", std::nullopt},
                    [](const engine::HttpOutcome&) { std::printf("outcome dropped ran\n"); });
  HttpClient::Reset();
  std::printf("in flight after reset %zu\n", HttpClient::InFlight());

  HttpClient::Start({"GET", origin + "/api/parameter", "", "", std::nullopt}, print("parameters"));
  HttpClient::Start({"GET", origin + "/api/player/byguid/00000000-0000-4000-8000-000000000000", "", "", std::nullopt},
                    print("unknown-player"));
  HttpClient::Start({"POST", origin + "/api/player", "{", "application/json", std::nullopt}, print("bad-body"));
  HttpClient::Start({"GET", origin + "/exactly-1MiB.bin", "", "", std::nullopt}, print("exactly-1MiB"));
  HttpClient::Start({"GET", origin + "/over-1MiB.bin", "", "", std::nullopt}, print("over-1MiB"));
  HttpClient::Start({"GET", argv[3], "", "", std::nullopt}, print("refused"));
  HttpClient::Start({"GET", argv[2], "", "", milliseconds(700)}, print("silent"));
  HttpClient::Start({"GET", "not a url", "", "", std::nullopt}, print("invalid-url"));
  std::printf("in flight %zu\n", HttpClient::InFlight());
  std::fflush(stdout);
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
