// The per-kind lists of the components called every frame (see FrameCallbacks.h).
#include "core/FrameCallbacks.h"

#include <stdint.h>

namespace engine {

bool FrameCallbacks::Overrides(const Component* c, Kind kind) {
  static constexpr uint8_t kFlags[kKinds] = {Component::kFixedUpdate, Component::kUpdate, Component::kLateUpdate};
  return (c->callbacks_ & kFlags[kind]) != 0;
}

void FrameCallbacks::Add(Component* c) {
  if (c->inFrameLists_) return;
  c->inFrameLists_ = true;
  ++count_;
  for (int k = 0; k < kKinds; ++k) {
    if (!Overrides(c, static_cast<Kind>(k))) continue;
    c->frameListIndex_[k] = lists_[k].size();
    lists_[k].push_back(c);
  }
}

void FrameCallbacks::Remove(Component* c) {
  if (!c->inFrameLists_) return;
  c->inFrameLists_ = false;
  --count_;
  for (int k = 0; k < kKinds; ++k) {
    const size_t i = c->frameListIndex_[k];
    if (i < lists_[k].size() && lists_[k][i] == c) {
      lists_[k][i] = nullptr;
      holes_ = true;
    }
  }
}

void FrameCallbacks::Compact() {
  if (!holes_) return;
  holes_ = false;
  for (int k = 0; k < kKinds; ++k) {
    std::vector<Component*>& list = lists_[k];
    size_t j = 0;
    for (Component* c : list)
      if (c) {
        c->frameListIndex_[k] = j;
        list[j++] = c;
      }
    list.resize(j);
  }
}

}  // namespace engine
