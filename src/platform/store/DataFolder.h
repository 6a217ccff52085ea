// The game's persistent data folder: where the key-value store and the saved object files live.
// By default the user's standard data folder ($XDG_DATA_HOME/gapstrike, else
// ~/.local/share/gapstrike); a setting (the command line's --data-dir, a test) can name another.
#pragma once
#include <filesystem>

namespace engine {

class DataFolder {
 public:
  // The folder in use; it may not exist yet.
  static std::filesystem::path Path();
  // Points the game at another folder (empty: back to the default). Takes effect at the next use.
  static void Set(const std::filesystem::path& folder);
  // The user's standard data folder for the game. Fails when neither XDG_DATA_HOME nor HOME names
  // an absolute folder.
  static std::filesystem::path Default();
  // Creates the folder in use (and its parents) when missing and returns it.
  static std::filesystem::path Create();
};

}  // namespace engine
