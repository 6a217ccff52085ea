// Rate limits by key (a player's GUID, a client address): a bucket per key holds up to `burst`
// tokens, refilled at `perMinute`; a take that finds no token is refused with the seconds until
// the next one. In memory, per instance: behind several instances each counts its own share.
// Buckets full again are dropped as others are added, so memory follows the active keys.
//
//   TokenBuckets perPlayer(6, 6);  // a burst of 6, then one every 10 s
//   if (auto wait = perPlayer.Take(guid)) refuse(*wait);
#pragma once
#include <stddef.h>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace server {

class TokenBuckets {
 public:
  using Clock = std::chrono::steady_clock;

  TokenBuckets(double perMinute, double burst);

  // Takes a token of the key's bucket; none when there was one, else the whole seconds to wait.
  std::optional<int> Take(const std::string& key, Clock::time_point now = Clock::now());
  // Puts back a token taken (a request refused for another reason before it cost anything).
  void Return(const std::string& key);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point at;
  };
  void refill(Bucket& bucket, Clock::time_point now) const;
  void sweep(Clock::time_point now);

  double _perSecond, _burst;
  std::mutex _mutex;
  std::unordered_map<std::string, Bucket> _buckets;
  size_t _sweepAt = 1024;
};

}  // namespace server
