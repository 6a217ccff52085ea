// The desktop's data folder is a real folder: nothing to load or write back (see PersistentFolder.h).
#include "store/PersistentFolder.h"

namespace engine {

void PersistentFolder::Load(const std::function<void()>& ready) { ready(); }
void PersistentFolder::Persist() {}
bool PersistentFolder::Kept() { return true; }

}  // namespace engine
