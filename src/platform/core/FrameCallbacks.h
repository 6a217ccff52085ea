// engine::FrameCallbacks: the world's lists of the components to call every frame, one list per
// callback kind (FixedUpdate, Update, LateUpdate), so the frame loop visits only the components
// whose type overrides that callback. Each list keeps the order in which the components joined
// the world; a component taken out leaves a hole until Compact (the frame loop may be walking a
// list at that moment). Beside each list a flag per entry says whether its component has
// started: the walk passes over the many that have not (those on objects never yet active)
// without reading them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Component.h"

namespace engine {

class FrameCallbacks {
 public:
  enum Kind { kFixedUpdate, kUpdate, kLateUpdate, kKinds };

  // A component joins the lists of the callbacks its type overrides.
  void Add(Component* c);
  // Takes it out of its lists; a second call does nothing.
  void Remove(Component* c);
  // The component has started (its flag in each list it is in).
  void Started(const Component* c);
  void Compact();
  size_t Count() const { return _count; }  // components in the world, with callbacks or not

  // Calls f(c) for each started, active and enabled component of the list, by index, so that
  // components added during the walk are reached too (and skipped, not having started).
  template <class F>
  void ForEach(Kind kind, F&& f) {
    const std::vector<Component*>& list = _lists[kind];
    const std::vector<uint8_t>& started = _started[kind];
    for (size_t i = 0; i < list.size(); ++i)
      if (Component* c = list[i]; started[i] && c && c->_started && c->IsActiveAndEnabled()) f(c);
  }

 private:
  static bool Overrides(const Component* c, Kind kind);

  std::vector<Component*> _lists[kKinds];
  std::vector<uint8_t> _started[kKinds];  // _started[k][i]: _lists[k][i] has started
  size_t _count = 0;
  bool _holes = false;
};

}  // namespace engine
