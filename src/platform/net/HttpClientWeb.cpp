// The browser's side of the request interface: each request is an asynchronous emscripten_fetch
// (the browser's own HTTP, which a page's main thread may not wait on). The browser calls back
// between frames; the outcome waits in a queue until the frame's Poll() runs the completion, as on
// the desktop. The browser tells a refused connection, a failed name lookup, a TLS failure and a
// refused cross-origin call apart from none of the others (all are status 0): they fail as Network,
// with a time-out told apart by the time it took.
#include <emscripten/fetch.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>

#include "core/Log.h"
#include "core/ProcessState.h"
#include "net/HttpClient.h"
#include "net/HttpResults.h"

namespace engine {
namespace {

struct Request {
  uint64_t generation;
  HttpRequest request;
  HttpCompletion done;
  std::string headers[2];
  const char* headerList[3] = {nullptr, nullptr, nullptr};
  double started = 0;  // ms, emscripten_get_now()
  std::chrono::milliseconds timeout{0};
};

struct Finished {
  uint64_t generation;
  HttpCompletion done;
  HttpOutcome outcome;
};

struct Queue {
  std::deque<Finished> finished;
  uint64_t generation = 0;   // a reset starts a new one; outcomes of older ones are stale
  std::size_t inFlight = 0;  // of the current generation: started, completion not yet run
};

Queue& queue() {
  static Queue q;
  return q;
}

const bool registered = ProcessState::Register([] { HttpClient::Reset(); });

std::string describe(const Request& r) { return "HTTP " + r.request.Method + " " + r.request.Url; }

void finish(std::unique_ptr<Request> r, HttpOutcome outcome) {
  queue().finished.push_back({r->generation, std::move(r->done), std::move(outcome)});
}

HttpOutcome outcomeOf(const Request& r, const emscripten_fetch_t& f, bool succeeded) {
  HttpOutcome outcome;
  const std::string what = describe(r);
  if (f.numBytes > Http::kMaxReplyBytes) {
    outcome.Error = HttpError(HttpErrorKind::Network,
                              what + ": reply refused: larger than " + std::to_string(Http::kMaxReplyBytes) + " bytes");
  } else if (succeeded) {
    outcome.Response.Status = f.status;
    outcome.Response.Body.assign(f.data ? f.data : "", static_cast<std::size_t>(f.numBytes));
  } else if (f.status >= 400) {
    outcome.Error = HttpError(HttpErrorKind::ErrorStatus, what + ": status " + std::to_string(f.status), f.status,
                              std::string(f.data ? f.data : "", static_cast<std::size_t>(f.numBytes)));
  } else if (emscripten_get_now() - r.started >= static_cast<double>(r.timeout.count()) - 5) {
    outcome.Error =
        HttpError(HttpErrorKind::Timeout, what + ": timed out after " + std::to_string(r.timeout.count()) + " ms");
  } else if (f.status == 0) {
    outcome.Error = HttpError(HttpErrorKind::Network,
                              what + ": no reply (refused connection, unknown host, TLS or cross-origin failure)");
  } else {
    outcome.Error = HttpError(HttpErrorKind::Network, what + ": unexpected status " + std::to_string(f.status));
  }
  return outcome;
}

void completed(emscripten_fetch_t* f, bool succeeded) {
  std::unique_ptr<Request> r(static_cast<Request*>(f->userData));
  HttpOutcome outcome = outcomeOf(*r, *f, succeeded);
  emscripten_fetch_close(f);
  finish(std::move(r), std::move(outcome));
}

void onSuccess(emscripten_fetch_t* f) { completed(f, true); }
void onError(emscripten_fetch_t* f) { completed(f, false); }

}  // namespace

void HttpClient::Start(HttpRequest request, HttpCompletion done) {
  (void)registered;
  HttpResults::Begin();  // the current world delivers the outcome
  Queue& q = queue();
  auto r = std::make_unique<Request>();
  r->generation = q.generation;
  r->request = std::move(request);
  r->done = std::move(done);
  ++q.inFlight;
  try {
    Http::CheckUrl(r->request.Url);
    r->timeout = r->request.Timeout.value_or(Http::DefaultTimeout());
    if (r->timeout.count() <= 0)
      throw HttpError(HttpErrorKind::Network, describe(*r) + ": the time-out must be positive");
    if (r->request.Method.empty() || r->request.Method.size() >= sizeof(emscripten_fetch_attr_t::requestMethod))
      throw HttpError(HttpErrorKind::Network, describe(*r) + ": not a request method");
  } catch (const HttpError& e) {
    HttpOutcome outcome;
    outcome.Error = e;
    finish(std::move(r), std::move(outcome));
    return;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, r->request.Method.c_str());
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(r->timeout.count());
  if (!r->request.ContentType.empty()) {
    r->headers[0] = "Content-Type";
    r->headers[1] = r->request.ContentType;
    r->headerList[0] = r->headers[0].c_str();
    r->headerList[1] = r->headers[1].c_str();
    attr.requestHeaders = r->headerList;
  }
  if (r->request.Method != "GET" && r->request.Method != "HEAD") {
    attr.requestData = r->request.Body.data();
    attr.requestDataSize = r->request.Body.size();
  }
  attr.onsuccess = onSuccess;
  attr.onerror = onError;
  r->started = emscripten_get_now();
  Request* raw = r.release();  // the fetch's callbacks own it from here
  attr.userData = raw;
  emscripten_fetch(&attr, raw->request.Url.c_str());
}

void HttpClient::Poll() {
  Queue& q = queue();
  std::deque<Finished> taken;
  taken.swap(q.finished);
  for (Finished& f : taken) {
    if (f.generation != q.generation) continue;
    --q.inFlight;
    if (!f.done) continue;
    try {
      f.done(f.outcome);
    } catch (const std::exception& e) {  // one failing completion does not keep the others from running
      Log::Write(std::string("HTTP completion failed: ") + e.what());
    }
  }
}

bool HttpClient::Drain(std::chrono::milliseconds) {
  // A page cannot wait: what has finished runs, the rest finishes on later frames.
  Poll();
  return queue().inFlight == 0;
}

std::size_t HttpClient::InFlight() { return queue().inFlight; }

void HttpClient::Reset() {
  Queue& q = queue();
  ++q.generation;
  q.inFlight = 0;
  q.finished.clear();
}

// A page has no threads, and the browser ends its fetches with the page.
bool HttpClient::Shutdown(std::chrono::milliseconds) {
  Reset();
  return true;
}

std::size_t HttpClient::Workers() { return 0; }

}  // namespace engine
