// RetryBackOff: when to send again what the service has not taken yet. After each failure in a
// row it waits twice as long as after the one before (from the first wait up to the longest);
// a success starts the doubling again. It also tells where a run of failures starts and ends, so
// the log says each once.
#pragma once
#include <algorithm>
#include <chrono>

namespace Service {

class RetryBackOff {
 public:
  using Clock = std::chrono::steady_clock;

  constexpr RetryBackOff(std::chrono::milliseconds first, std::chrono::milliseconds longest)
      : _first(first), _longest(longest) {}

  // Waits before the next try; true when this failure starts a run of failures.
  bool Failed() {
    const bool first = !_failing;
    _failing = true;
    _wait = std::clamp(_wait * 2, _first, _longest);
    _nextTry = Clock::now() + _wait;
    return first;
  }
  // True when this success ends a run of failures.
  bool Succeeded() {
    const bool ended = _failing;
    _failing = false;
    _wait = std::chrono::milliseconds(0);
    return ended;
  }
  // A new chance (a new thing to send, a flush): due at once, the doubling kept.
  void TryNow() { _nextTry = Clock::now(); }
  bool Due() const { return Clock::now() >= _nextTry; }

 private:
  std::chrono::milliseconds _first, _longest;
  std::chrono::milliseconds _wait{0};
  Clock::time_point _nextTry{};
  bool _failing = false;
};

}  // namespace Service
