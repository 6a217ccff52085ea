// Synchronous HTTP for the game's remote service: one request, one reply, on the calling thread.
// Every request has a time-out (10 s unless the request or a global setting says otherwise),
// https checks the server's certificate and host name, a reply over 1 MiB is refused, and each
// kind of failure (refused connection, time-out, error status, ...) is an HttpError whose
// message says which.
#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace engine {

struct HttpRequest {
  std::string Method = "GET";
  std::string Url;
  std::string Body;         // sent as is (UTF-8 text); sent for every method except GET and HEAD
  std::string ContentType;  // the Content-Type header; none when empty
  std::optional<std::chrono::milliseconds> Timeout;  // whole exchange; the global default if unset
};

struct HttpResponse {
  long Status = 0;
  std::string Body;
};

enum class HttpErrorKind {
  InvalidUrl,         // the URL cannot be parsed
  ConnectionRefused,  // nothing listens at the address
  Timeout,            // no complete reply within the time-out
  ErrorStatus,        // the server replied with a status of 400 or above
  Certificate,        // https: the certificate or host name did not check out
  Network,            // any other transport failure (name lookup, reset, TLS, ...)
};

class HttpError : public std::runtime_error {
 public:
  HttpError(HttpErrorKind kind, const std::string& message, long status = 0, std::string body = "")
      : std::runtime_error(message), _kind(kind), _status(status), _body(std::move(body)) {}
  HttpErrorKind Kind() const { return _kind; }
  // The reply's status for ErrorStatus, else 0.
  long Status() const { return _status; }
  // The reply's whole body for ErrorStatus (a refusal may carry what the service holds), else empty.
  const std::string& Body() const { return _body; }

 private:
  HttpErrorKind _kind;
  long _status;
  std::string _body;
};

class Http {
 public:
  // Sends the request and reads the whole reply. Redirects are followed (at most 5, http and
  // https only). Throws HttpError; a status of 400 or above is an error too.
  static HttpResponse Send(const HttpRequest& request);
  // The same, ended early (a Network error saying it was cancelled) once `*cancelled` turns true;
  // curl looks at it at least about once a second, and more often while data flows.
  static HttpResponse Send(const HttpRequest& request, const std::atomic<bool>* cancelled);
  // Throws HttpError(InvalidUrl) unless url is an absolute http or https URL with a host.
  static void CheckUrl(const std::string& url);

  static constexpr std::chrono::milliseconds kDefaultTimeout{10000};
  // A reply body larger than this (1 MiB) fails as a Network error instead of being kept whole.
  static constexpr std::size_t kMaxReplyBytes = 1 << 20;
  static std::chrono::milliseconds DefaultTimeout();
  // The time-out of requests that set none (must be positive). Reset restores 10 s.
  static void SetDefaultTimeout(std::chrono::milliseconds timeout);
};

}  // namespace engine
