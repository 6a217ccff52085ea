// One request of the player service on its way through it (ApiServer and its daily routes): what
// the route needs of the request, the reply being made, and the note the log line adds.
#pragma once
#include <fmt/format.h>

#include <boost/asio/any_io_executor.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/beast/http/status.hpp>
#include <boost/beast/http/verb.hpp>

#include <chrono>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "server/ApiServer.h"
#include "server/CappedBody.h"
#include "server/HttpServer.h"
#include "server/PlayerDatabase.h"
#include "server/PlayerEntry.h"

namespace server {

inline constexpr const char* kJsonType = "application/json";
inline constexpr const char* kTextType = "text/plain; charset=utf-8";

struct ApiServer::Exchange {
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  boost::beast::http::verb method;
  std::string methodName;
  std::string path;
  std::string query;    // after the '?', if any
  std::string address;  // the client's (HttpServer::Handler)
  CappedBody::value_type body;
  bool multipart = false;
  HttpServer::Reply reply;
  boost::asio::any_io_executor connection;
  HttpResponse response;
  std::string note;

  void Refuse(boost::beast::http::status status, std::string reason) {
    response.result(status);
    response.set(boost::beast::http::field::content_type, kTextType);
    response.body() = std::move(reason);
  }
  // A refusal the client may try again after `seconds` (429, 503).
  void RefuseFor(boost::beast::http::status status, int seconds, std::string reason) {
    Refuse(status, std::move(reason));
    response.set(boost::beast::http::field::retry_after, std::to_string(seconds));
  }
  void Json(boost::beast::http::status status, std::string json) {
    response.result(status);
    response.set(boost::beast::http::field::content_type, kJsonType);
    response.body() = std::move(json);
  }
  // Runs store work for this request. A failing database: the client learns only that the
  // service failed (500) or is unavailable for now (503), the log says why.
  template <class Work>
  void Call(const Work& work) {
    try {
      work(*this);
    } catch (const DatabaseUnavailable& e) {
      note = e.what();
      Refuse(boost::beast::http::status::service_unavailable, "the service is unavailable; try again later");
    } catch (const std::exception& e) {
      note = e.what();
      Refuse(boost::beast::http::status::internal_server_error, "the service failed; try again later");
    }
  }
  // The body as a player record, or nullopt once the reply refuses it. Whatever the content type
  // says (curl sends form encoding unless told otherwise), the body must be the record's JSON.
  std::optional<PlayerEntry> Record() {
    if (multipart) {
      Refuse(boost::beast::http::status::bad_request, "the body is multipart form data, not a player record");
      return std::nullopt;
    }
    if (!body.Whole()) {
      Refuse(boost::beast::http::status::bad_request, fmt::format("the body is over {} bytes", kMaxBodyBytes));
      return std::nullopt;
    }
    try {
      return PlayerEntry::Parse(body.kept);
    } catch (const EntryError& e) {
      Refuse(boost::beast::http::status::bad_request, e.what());
      return std::nullopt;
    }
  }
};

}  // namespace server
