// A notification: subscribers are called synchronously, in subscription order. Delivery works on a
// snapshot of the subscribers, so a subscriber that unsubscribes itself or subscribes another
// during a notification does not disturb the delivery that is running.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  Token Subscribe(Handler h) {
    const Token t = ++_next;
    _subs = std::make_shared<std::vector<Entry>>(*_subs);
    _subs->push_back({t, std::make_shared<Handler>(std::move(h))});
    return t;
  }

  void Unsubscribe(Token t) {
    auto copy = std::make_shared<std::vector<Entry>>();
    for (auto& e : *_subs)
      if (e.token != t) copy->push_back(e);
    _subs = std::move(copy);
  }

  void operator()(Args... args) const {
    auto snapshot = _subs;  // keeps the list alive while handlers change _subs
    for (auto& e : *snapshot) (*e.handler)(args...);
  }

  // The handlers subscribed at this moment (a copy that later subscriptions do not change).
  std::vector<Handler> Handlers() const {
    std::vector<Handler> out;
    for (auto& e : *_subs) out.push_back(*e.handler);
    return out;
  }

  size_t Count() const { return _subs->size(); }
  void Clear() { _subs = std::make_shared<std::vector<Entry>>(); }

 private:
  struct Entry {
    Token token;
    std::shared_ptr<Handler> handler;
  };
  std::shared_ptr<std::vector<Entry>> _subs = std::make_shared<std::vector<Entry>>();
  Token _next = 0;
};

}  // namespace engine
