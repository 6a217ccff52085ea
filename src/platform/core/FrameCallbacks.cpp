// The per-kind lists of the components called every frame (see FrameCallbacks.h).
#include "core/FrameCallbacks.h"

#include <stdint.h>

namespace engine {

// Keeps one list per callback kind, with a parallel list of started flags. Each component stores
// its index in every list it joined, so Started and Remove find its entry without searching.
// Removal leaves a null entry, and Compact later closes the gaps and rewrites the indices.
bool FrameCallbacks::Overrides(const Component* c, Kind kind) {
  static constexpr uint8_t kFlags[kKinds] = {Component::kFixedUpdate, Component::kUpdate, Component::kLateUpdate};
  return (c->_callbacks & kFlags[kind]) != 0;
}

void FrameCallbacks::Add(Component* c) {
  if (c->_inFrameLists) return;
  c->_inFrameLists = true;
  ++_count;
  for (int k = 0; k < kKinds; ++k) {
    if (!Overrides(c, static_cast<Kind>(k))) continue;
    c->_frameListIndex[k] = _lists[k].size();
    _lists[k].push_back(c);
    _started[k].push_back(c->_started ? 1 : 0);
  }
}

void FrameCallbacks::Started(const Component* c) {
  if (!c->_inFrameLists) return;
  for (int k = 0; k < kKinds; ++k) {
    const size_t i = c->_frameListIndex[k];
    // A list the component never joined has index SIZE_MAX, which fails the bounds test.
    if (i < _lists[k].size() && _lists[k][i] == c) _started[k][i] = 1;
  }
}

void FrameCallbacks::Remove(Component* c) {
  if (!c->_inFrameLists) return;
  c->_inFrameLists = false;
  --_count;
  for (int k = 0; k < kKinds; ++k) {
    const size_t i = c->_frameListIndex[k];
    if (i < _lists[k].size() && _lists[k][i] == c) {
      // Erasing would shift later entries under a running ForEach and make it skip one.
      _lists[k][i] = nullptr;
      _started[k][i] = 0;
      _holes = true;
    }
  }
}

// Must not run during a ForEach, as entries move: [A, null, C] becomes [A, C], and C's index goes
// from 2 to 1.
void FrameCallbacks::Compact() {
  if (!_holes) return;
  _holes = false;
  for (int k = 0; k < kKinds; ++k) {
    std::vector<Component*>& list = _lists[k];
    std::vector<uint8_t>& started = _started[k];
    size_t j = 0;
    for (size_t i = 0; i < list.size(); ++i)
      if (Component* c = list[i]) {
        c->_frameListIndex[k] = j;
        started[j] = started[i];
        list[j++] = c;
      }
    list.resize(j);
    started.resize(j);
  }
}

}  // namespace engine
