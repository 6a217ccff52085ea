// The HTTP transport of a program that speaks no HTTP (the replay verifier): Http::Send fails
// every request with a Network error that says so, as a transport without a network would, and
// Http::CheckUrl accepts any URL (there is nothing to check it against). It stands in for the
// curl transport (Http.cpp), which such a program does not link.
#include <atomic>
#include <string>

#include "net/Http.h"

namespace engine {

void Http::CheckUrl(const std::string&) {}

HttpResponse Http::Send(const HttpRequest& request) { return Send(request, nullptr); }

HttpResponse Http::Send(const HttpRequest& request, const std::atomic<bool>*) {
  throw HttpError(HttpErrorKind::Network,
                  "HTTP " + request.Method + " " + request.Url + ": this program speaks no HTTP");
}

}  // namespace engine
