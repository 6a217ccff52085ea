// The browser's side of Http.h: the URL check without curl. A page's main thread may not wait on
// the network, so there is no synchronous Send here: the browser build speaks HTTP through
// HttpClient (the browser's fetch), and a synchronous call fails at once saying so.
#include <string_view>

#include "net/Http.h"

namespace engine {

void Http::CheckUrl(const std::string& url) {
  auto invalid = [&](const char* why) {
    return HttpError(HttpErrorKind::InvalidUrl, "invalid URL \"" + url + "\": " + why);
  };
  const std::string_view text(url);
  const std::size_t schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos) throw invalid("no scheme");
  const std::string_view scheme = text.substr(0, schemeEnd);
  if (scheme != "http" && scheme != "https") throw invalid("not http or https");
  const std::string_view rest = text.substr(schemeEnd + 3);
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty()) throw invalid("no host");
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  const std::string_view host =
      authority.substr(0, authority.front() == '[' ? authority.find(']') + 1 : authority.find(':'));
  if (host.empty()) throw invalid("no host");
  for (const char c : url)
    if (static_cast<unsigned char>(c) <= ' ') throw invalid("a space or control character");
}

HttpResponse Http::Send(const HttpRequest& request) {
  CheckUrl(request.Url);
  throw HttpError(HttpErrorKind::Network,
                  "HTTP " + request.Method + " " + request.Url +
                      ": a browser page cannot wait on the network (send it through HttpClient)");
}

HttpResponse Http::Send(const HttpRequest& request, const std::atomic<bool>*) { return Send(request); }

}  // namespace engine
