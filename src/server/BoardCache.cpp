// The kept board answers.
#include "server/BoardCache.h"

#include <iterator>
#include <utility>

namespace server {

std::optional<std::string> BoardCache::Find(int64_t day, Clock::time_point now) {
  std::lock_guard lock(_mutex);
  auto at = _days.find(day);
  if (at == _days.end() || at->second.until <= now) return std::nullopt;
  return at->second.answer;
}

uint64_t BoardCache::Generation() {
  std::lock_guard lock(_mutex);
  return _generation;
}

void BoardCache::Keep(int64_t day, std::string answer, uint64_t generation, Clock::time_point now) {
  if (_life.count() <= 0) return;
  std::lock_guard lock(_mutex);
  if (generation != _generation) return;
  // Only a few days are read at once (today, yesterday): the stale ones go as new ones come.
  for (auto at = _days.begin(); at != _days.end();) at = at->second.until <= now ? _days.erase(at) : std::next(at);
  _days[day] = {std::move(answer), now + _life};
}

void BoardCache::Forget(int64_t day) {
  std::lock_guard lock(_mutex);
  ++_generation;
  _days.erase(day);
}

}  // namespace server
