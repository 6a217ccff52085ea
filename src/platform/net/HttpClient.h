// The one request interface of the game: a request is handed over and returns at once, and its
// outcome arrives on a later frame, so no frame waits on the network. Natively each request runs
// the synchronous Http::Send on a worker thread that is always joined, never left running at
// exit; on the web the browser's fetch does the work.
// Completions always run on the thread that calls Poll(): the world that was current when the
// request started calls it at the start of every frame (HttpResults).
#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

#include "net/Http.h"

namespace engine {
struct HttpOutcome {
  HttpResponse Response;           // meaningful when Error is empty
  std::optional<HttpError> Error;  // the failure, as Http::Send would have thrown it
};
using HttpCompletion = std::function<void(const HttpOutcome&)>;

class HttpClient {
 public:
  // Hands the request over and returns at once; `done` runs later on the thread that calls Poll().
  static void Start(HttpRequest request, HttpCompletion done);
  // Runs the completions of the requests that have finished (HttpResults calls it once a frame).
  static void Poll();
  // Waits at most `limit` for requests in flight, running their completions; true when none is left.
  // (Used on quit natively; on the web it only polls.)
  static bool Drain(std::chrono::milliseconds limit);
  static std::size_t InFlight();
  // Drops every pending completion (process-state reset between tests).
  static void Reset();
  // At exit: cancels the requests on the wire, drops their completions and waits at most `limit`
  // for their workers to end; true when none is left running. The game calls it after its last
  // frame; a process that does not is shut down the same way as its statics are destroyed.
  static bool Shutdown(std::chrono::milliseconds limit);
  static constexpr std::chrono::milliseconds kShutdownLimit{2000};
  // The worker threads not yet joined (natively; always 0 on the web).
  static std::size_t Workers();
};
}  // namespace engine
