// The answers of the day boards' top entries, kept a short while so that a board read by many
// players at once costs the database one read per day and life time. A write of this instance
// that changes a day's board forgets that day at once; other instances' writes show within the
// life time. A read that began before a write cannot keep its older answer after it (Keep takes
// the generation the read saw).
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace server {

class BoardCache {
 public:
  using Clock = std::chrono::steady_clock;

  explicit BoardCache(std::chrono::milliseconds life) : _life(life) {}

  // The day's answer while it is fresh.
  std::optional<std::string> Find(int64_t day, Clock::time_point now = Clock::now());
  // The generation a read begins at, to give back to Keep.
  uint64_t Generation();
  // Keeps the answer unless a write forgot the day since `generation`.
  void Keep(int64_t day, std::string answer, uint64_t generation, Clock::time_point now = Clock::now());
  void Forget(int64_t day);

 private:
  struct Kept {
    std::string answer;
    Clock::time_point until;
  };
  std::chrono::milliseconds _life;
  std::mutex _mutex;
  std::map<int64_t, Kept> _days;
  uint64_t _generation = 0;
};

}  // namespace server
