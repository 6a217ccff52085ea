// Token buckets per key.
#include "server/TokenBuckets.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace server {

// Limits how often each key may act, crediting tokens from elapsed time when a bucket is touched,
// with no timer. Take sweeps, refills and spends under the mutex; refill and sweep take no lock
// themselves and rely on Take holding it. A burst below 1 is raised to 1, since a smaller bucket
// could never hold the whole token a take needs.
TokenBuckets::TokenBuckets(double perMinute, double burst) : _perSecond(perMinute / 60), _burst(std::max(1.0, burst)) {}

void TokenBuckets::refill(Bucket& bucket, Clock::time_point now) const {
  double seconds = std::chrono::duration<double>(now - bucket.at).count();
  bucket.tokens = std::min(_burst, bucket.tokens + seconds * _perSecond);
  bucket.at = now;
}

// Drops the buckets that have filled up again (a new bucket starts full anyway), once the map has
// doubled since the last sweep.
void TokenBuckets::sweep(Clock::time_point now) {
  if (_buckets.size() < _sweepAt) return;
  for (auto at = _buckets.begin(); at != _buckets.end();) {
    refill(at->second, now);
    at = at->second.tokens >= _burst ? _buckets.erase(at) : std::next(at);
  }
  _sweepAt = std::max<size_t>(1024, _buckets.size() * 2);
}

std::optional<int> TokenBuckets::Take(const std::string& key, Clock::time_point now) {
  std::lock_guard lock(_mutex);
  sweep(now);
  auto [at, added] = _buckets.try_emplace(key, Bucket{_burst, now});
  Bucket& bucket = at->second;
  refill(bucket, now);
  if (bucket.tokens >= 1) {
    bucket.tokens -= 1;
    return std::nullopt;
  }
  if (_perSecond <= 0) return 3600;
  // At 6 per minute the rate is 0.1 a second, so a bucket holding 0.25 waits ceil(0.75 / 0.1) = 8
  // seconds.
  return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / _perSecond)));
}

void TokenBuckets::Return(const std::string& key) {
  std::lock_guard lock(_mutex);
  auto at = _buckets.find(key);
  if (at != _buckets.end()) at->second.tokens = std::min(_burst, at->second.tokens + 1);
}

}  // namespace server
