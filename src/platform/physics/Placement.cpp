// Reading an object's world placement, again only when its chain changed (see Placement.h).
#include "physics/Placement.h"

#include "core/Angles.h"
#include "core/Object.h"
#include "physics/ParentSpaces.h"

namespace engine {
namespace {

bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

// Walks up the chain, noting each local value that differs from the last reading as it goes.
Placement::Change Placement::Note(const Object& object) {
  bool moved = false, reparented = false;
  size_t i = 0;
  for (const Object* o = &object; o; o = o->Parent(), ++i) {
    if (i == kMaxDepth) {  // too deep to remember: read every time
      _depth = 0;
      return Change::Reparented;
    }
    Link& link = _chain[i];
    if (i >= _depth || link.object != o) {
      reparented = true;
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
  reparented = reparented || i != _depth;
  _depth = i;
  return reparented ? Change::Reparented : moved ? Change::Moved : Change::None;
}

const WorldPlacement& Placement::Read(const Object& object, Change* change, ParentSpaces* parents) {
  const Change c = Note(object);
  if (change) *change = c;
  if (c == Change::None) return _value;
  const Vec3 p = parents ? parents->Position(object) : object.Position();
  const Vec3 s = object.LossyScale();
  _value = {{p.x, p.y}, object.WorldRotationZ() * kDegToRad, {s.x, s.y}};
  return _value;
}

}  // namespace engine
