// HTTP on libcurl: one easy handle per request, the whole reply collected in memory.
#include "net/Http.h"

#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <utility>

namespace engine {
namespace {

// Runs one blocking HTTP exchange per Send call and turns every way it can fail at transport or
// status level into an HttpError. Send checks the URL first, which also initialises curl, then
// sets up a fresh easy handle, performs the transfer while collect gathers the body, and sorts the
// outcome: size limit, cancellation, other curl errors, then the status. Calls share no state but
// curl's global set-up, so several threads can send at once.
void initCurl() {
  static std::once_flag once;
  // Requests may start on several threads together; call_once lets one of them initialise curl
  // while the others wait for it to finish.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The reply body as it arrives; more than Http::kMaxReplyBytes ends the transfer.
struct Collected {
  std::string body;
  bool tooLarge = false;
};

size_t collect(char* data, size_t size, size_t count, void* out) {
  auto* collected = static_cast<Collected*>(out);
  // Checked before appending, so the body never grows past the limit of 1048576 bytes: with
  // 1048000 held, a chunk of 576 is kept and one of 577 ends the transfer.
  if (collected->body.size() + size * count > Http::kMaxReplyBytes) {
    collected->tooLarge = true;
    return 0;  // curl ends the transfer with a write error
  }
  collected->body.append(data, size * count);
  return size * count;
}

// Send handles the size limit and cancellation itself, since here both would fall into the general
// Network kind.
HttpErrorKind kindOf(CURLcode rc) {
  switch (rc) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL: return HttpErrorKind::InvalidUrl;
    case CURLE_COULDNT_CONNECT: return HttpErrorKind::ConnectionRefused;
    case CURLE_OPERATION_TIMEDOUT: return HttpErrorKind::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return HttpErrorKind::Certificate;
    default: return HttpErrorKind::Network;
  }
}

const char* describe(HttpErrorKind kind) {
  switch (kind) {
    case HttpErrorKind::InvalidUrl: return "invalid URL";
    case HttpErrorKind::ConnectionRefused: return "connection refused";
    case HttpErrorKind::Timeout: return "timed out";
    case HttpErrorKind::ErrorStatus: return "error status";
    case HttpErrorKind::Certificate: return "certificate check failed";
    case HttpErrorKind::Network: return "network error";
  }
  return "error";
}

// curl's progress callback: a non-zero answer ends the transfer.
int stopWhenCancelled(void* cancelled, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // Runs on the sending thread while another thread may set the flag, hence the atomic load.
  return static_cast<const std::atomic<bool>*>(cancelled)->load() ? 1 : 0;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

}  // namespace

void Http::CheckUrl(const std::string& url) {
  initCurl();
  std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
  // Flags of 0 make curl refuse a URL without a scheme instead of guessing one.
  CURLUcode rc = curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0);
  if (rc != CURLUE_OK)
    throw HttpError(HttpErrorKind::InvalidUrl, "invalid URL \"" + url + "\": " + curl_url_strerror(rc));
  auto part = [&](CURLUPart which) {
    char* text = nullptr;
    std::string value;
    // A missing part leaves text null and value empty, which the checks below rely on; curl_free
    // accepts null.
    if (curl_url_get(u.get(), which, &text, 0) == CURLUE_OK && text) value = text;
    curl_free(text);
    return value;
  };
  const std::string scheme = part(CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https")
    throw HttpError(HttpErrorKind::InvalidUrl, "invalid URL \"" + url + "\": not http or https");
  if (part(CURLUPART_HOST).empty()) throw HttpError(HttpErrorKind::InvalidUrl, "invalid URL \"" + url + "\": no host");
}

HttpResponse Http::Send(const HttpRequest& request) { return Send(request, nullptr); }

HttpResponse Http::Send(const HttpRequest& request, const std::atomic<bool>* cancelled) {
  CheckUrl(request.Url);
  const std::string what = "HTTP " + request.Method + " " + request.Url;
  const auto timeout = request.Timeout.value_or(DefaultTimeout());
  // To curl a time-out of 0 means no limit, so it is refused here, as std::invalid_argument and
  // not HttpError.
  if (timeout.count() <= 0) throw std::invalid_argument(what + ": time-out must be positive");

  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) throw HttpError(HttpErrorKind::Network, what + ": cannot start a request");
  CURL* c = curl.get();
  char errorText[CURL_ERROR_SIZE] = "";
  HttpResponse response;

  // An empty "Content-Type:" keeps curl from adding its form type to requests with a body.
  const std::string contentType =
      request.ContentType.empty() ? "Content-Type:" : "Content-Type: " + request.ContentType;
  curl_slist* headerList = curl_slist_append(nullptr, contentType.c_str());
  headerList = curl_slist_append(headerList, "Expect:");  // no 100-continue round trip
  std::unique_ptr<curl_slist, SlistDeleter> headers(headerList);

  curl_easy_setopt(c, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.Method.c_str());
  // Without NOBODY curl would wait for the body that a HEAD reply's headers may announce.
  if (request.Method == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else if (request.Method != "GET") {
    // curl keeps this pointer without copying, so request.Body must stay unchanged until the
    // transfer ends; the explicit size lets it hold zero bytes.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.Body.data());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.Body.size()));
  }
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
  // Keeps curl from using signals for time-outs, which matters because HttpClient calls Send on
  // worker threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  // The value 2 requires the certificate to match the host name.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
  Collected collected;
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &collected);
  // A reply that announces its size is refused before its body is read.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
  if (cancelled) {
    // curl calls the progress function only when NOPROGRESS is off. The const_cast just fits the
    // option's pointer type; the callback only reads the flag.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, stopWhenCancelled);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancelled));
  }

  CURLcode rc = curl_easy_perform(c);
  // Tested before rc is mapped, because a refusal by collect reaches here as a plain write error.
  // The second test covers replies whose announced size was too large.
  if (collected.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    throw HttpError(HttpErrorKind::Network,
                    what + ": reply refused: larger than " + std::to_string(kMaxReplyBytes) + " bytes");
  response.Body = std::move(collected.body);
  if (rc == CURLE_ABORTED_BY_CALLBACK) throw HttpError(HttpErrorKind::Network, what + ": cancelled");
  if (rc != CURLE_OK) {
    HttpErrorKind kind = kindOf(rc);
    // errorText starts empty, so a first character means curl wrote a specific reason; otherwise
    // its general text for the code is used.
    std::string detail = *errorText ? errorText : curl_easy_strerror(rc);
    std::string msg = what + ": " + describe(kind);
    if (kind == HttpErrorKind::Timeout) msg += " after " + std::to_string(timeout.count()) + " ms";
    throw HttpError(kind, msg + " (" + detail + ")");
  }
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response.Status);
  // Redirects have been followed by now, so this is the last reply's status.
  if (response.Status >= 400) {
    std::string msg = what + ": error status " + std::to_string(response.Status);
    // The message quotes at most 200 bytes; the exception carries the whole body, moved only after
    // this copy is made.
    if (!response.Body.empty()) msg += ": " + response.Body.substr(0, 200);
    throw HttpError(HttpErrorKind::ErrorStatus, msg, response.Status, std::move(response.Body));
  }
  return response;
}

}  // namespace engine
