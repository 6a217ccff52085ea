// Parents' chains kept from pass to pass for their children (see ParentSpaces.h).
#include "physics/ParentSpaces.h"

#include <algorithm>

namespace engine {
namespace {
bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

void ParentSpaces::Clear() {
  std::erase_if(_parents, [&](const Parent& p) { return p.pass + 1 < _pass; });
  ++_pass;
}

const ParentSpaces::Parent& ParentSpaces::Of(const Object& parent) {
  // Siblings are mostly read one after the other: the parent asked for last comes first.
  if (_last < _parents.size() && _parents[_last].object == &parent && _parents[_last].pass == _pass)
    return _parents[_last];
  auto it = std::find_if(_parents.begin(), _parents.end(), [&](const Parent& p) { return p.object == &parent; });
  if (it == _parents.end()) {
    _parents.emplace_back();
    it = _parents.end() - 1;
    it->object = &parent;
    it->id = _nextId++;
  }
  if (it->pass != _pass) Read(*it, parent);
  _last = static_cast<size_t>(it - _parents.begin());
  return *it;
}

// Walks up the chain, noting each local value that differs from the last reading as it goes; the
// space is worked out again when anything differs.
void ParentSpaces::Read(Parent& p, const Object& object) {
  p.pass = _pass;
  bool moved = false, rebuilt = false;
  size_t i = 0;
  for (const Object* o = &object; o; o = o->Parent(), ++i) {
    if (i == kMaxDepth) {  // too deep to remember: read every time
      p.depth = 0;
      ++p.moved;
      ++p.rebuilt;
      p.space = object.Space();
      return;
    }
    Link& link = p.chain[i];
    if (i >= p.depth || link.object != o) {
      rebuilt = true;
      link.object = o;
    }
    if (!Same(link.position, o->localPosition) || link.rotationZ != o->LocalRotationZ() ||
        !Same(link.scale, o->localScale)) {
      moved = true;
      link.position = o->localPosition;
      link.rotationZ = o->LocalRotationZ();
      link.scale = o->localScale;
    }
  }
  rebuilt = rebuilt || i != p.depth;
  p.depth = i;
  if (rebuilt) ++p.rebuilt;
  if (moved || rebuilt) {
    ++p.moved;
    p.space = object.Space();
  }
}

Vec3 ParentSpaces::Position(const Object& object) {
  const Object* parent = object.Parent();
  if (!parent) return object.localPosition;
  return Of(*parent).space.Apply(object.localPosition);
}

}  // namespace engine
