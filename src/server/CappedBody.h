// A request body for Boost.Beast that keeps at most a fixed number of bytes and counts the rest.
// Reading a body past the service's limit to its end (rather than closing at the limit) keeps the
// connection in step, so the client reads the refusal instead of a reset.
#pragma once
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/message.hpp>

#include <cstdint>
#include <boost/optional.hpp>
#include <string>

namespace server {

struct CappedBody {
  struct value_type {
    std::string kept;     // the first `cap` bytes
    uint64_t received = 0;  // every byte that arrived
    size_t cap = 0;

    bool Whole() const { return received <= cap; }
  };

  static uint64_t size(const value_type& body) { return body.kept.size(); }

  class reader {
   public:
    template <bool isRequest, class Fields>
    reader(boost::beast::http::header<isRequest, Fields>&, value_type& body) : _body(body) {}

    void init(const boost::optional<uint64_t>& length, boost::beast::error_code& ec) {
      _body.kept.clear();
      _body.received = 0;
      if (length) _body.kept.reserve(static_cast<size_t>(std::min<uint64_t>(*length, _body.cap)));
      ec = {};
    }

    template <class ConstBufferSequence>
    size_t put(const ConstBufferSequence& buffers, boost::beast::error_code& ec) {
      size_t total = 0;
      for (auto it = boost::asio::buffer_sequence_begin(buffers); it != boost::asio::buffer_sequence_end(buffers);
           ++it) {
        boost::asio::const_buffer b = *it;
        const char* data = static_cast<const char*>(b.data());
        size_t room = _body.kept.size() < _body.cap ? _body.cap - _body.kept.size() : 0;
        _body.kept.append(data, std::min(room, b.size()));
        total += b.size();
      }
      _body.received += total;
      ec = {};
      return total;
    }

    void finish(boost::beast::error_code& ec) { ec = {}; }

   private:
    value_type& _body;
  };
};

}  // namespace server
