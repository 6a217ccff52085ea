// The engine's debug log: plain lines of text. Lines are echoed to stderr (unless silenced) and the
// most recent ones are kept in memory, so tests can read what was written.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
 public:
  static void Write(std::string_view line);
  // The lines kept since the last Clear (at most the last 100,000).
  static const std::vector<std::string>& Lines();
  static bool Contains(std::string_view line);
  static void Clear();
  static void SetEcho(bool echo);
};

}  // namespace engine
