// The engine's debug log (see Log.h).
#include "core/Log.h"

#include <algorithm>
#include <cstdio>

#include "core/ProcessState.h"

namespace engine {
namespace {
constexpr size_t kMaxLines = 100000;
std::vector<std::string>& lines() {
  static std::vector<std::string> l;
  return l;
}
bool& echo() {
  static bool e = true;
  return e;
}
}  // namespace

void Log::Write(std::string_view line) {
  auto& l = lines();
  // Drops the oldest 10,000 lines at once, so shifting the vector is paid once per 10,000 writes,
  // not on each one.
  if (l.size() >= kMaxLines) l.erase(l.begin(), l.begin() + kMaxLines / 10);
  l.emplace_back(line);
  // A string_view need not end in a null character, so its length is passed as the precision.
  if (echo()) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

const std::vector<std::string>& Log::Lines() { return lines(); }

// Matches a whole line, not part of one.
bool Log::Contains(std::string_view line) {
  const auto& l = lines();
  return std::find(l.begin(), l.end(), line) != l.end();
}

void Log::Clear() { lines().clear(); }
void Log::SetEcho(bool e) { echo() = e; }

}  // namespace engine
