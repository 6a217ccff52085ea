// engine::PersistentFolder: keeps the data folder across runs where the file system alone does
// not. On the desktop the folder is a real one and both calls do nothing more than hand back.
// In a browser the folder is a copy in memory of the page's IndexedDB storage: Load fills it before
// the game starts, and Persist writes it back, right after every store commit, so a closed tab
// loses nothing that was saved. Without storage (a private window, storage refused or full) the
// game plays on from memory, and the page says once that progress will not be kept.
#pragma once
#include <functional>

namespace engine {

class PersistentFolder {
 public:
  // Makes the data folder ready, then calls `ready` (at once on the desktop; in a browser once the
  // storage has been read, or has failed).
  static void Load(const std::function<void()>& ready);
  // Writes the data folder back to the browser's storage (the desktop: nothing to do). Writes
  // asked for while one is running are joined into one more after it.
  static void Persist();
  // Whether the data folder outlives the page (always on the desktop).
  static bool Kept();
};

}  // namespace engine
