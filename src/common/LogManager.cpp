// LogManager::Add is a deliberate no-op: the game keeps its diagnostics in the engine's log.
#include "common/LogManager.h"

void LogManager::Add(LogType, const std::string&) {}
