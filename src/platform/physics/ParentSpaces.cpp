// Parents' world spaces kept for one pass over their children (see ParentSpaces.h).
#include "physics/ParentSpaces.h"

#include <algorithm>

namespace engine {

Vec3 ParentSpaces::Position(const Object& object) {
  const Object* parent = object.Parent();
  if (!parent) return object.localPosition;
  auto it = std::find_if(_spaces.begin(), _spaces.end(), [&](const Entry& e) { return e.parent == parent; });
  if (it == _spaces.end()) {
    _spaces.push_back({parent, parent->Space()});
    it = _spaces.end() - 1;
  }
  return it->space.Apply(object.localPosition);
}

}  // namespace engine
