// A logging entry point that records nothing, and the game's own list of log kinds (ALogType),
// declared for logging and taken by no operation.
#pragma once
#include <cstdint>
#include <string>

enum class ALogType : int32_t {
  Error = 0,
  Information = 1,
  Warning = 2,
  Assert = 3,
  Exception = 4,
  Log = 5,
};

class LogManager {
 public:
  LogManager() = delete;

  // The kinds of line the engine's logging distinguishes.
  enum class LogType : int32_t { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

  // Has no effect: nothing is written anywhere.
  static void Add(LogType type, const std::string& message);
};
