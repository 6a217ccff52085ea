// Reading an object's world placement, again only when it or its parent's chain changed (see
// Placement.h).
#include "physics/Placement.h"

#include <stddef.h>

#include "core/Angles.h"
#include "core/Object.h"
#include "physics/ParentSpaces.h"

namespace engine {
namespace {

bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

// Compares the object's own values and its parent's counts with the last reading, noting them.
inline Placement::Change Placement::Note(const Object& object, const ParentSpaces::Parent* p) {
  const Object* parent = object.Parent();
  const uint64_t id = p ? p->id : 0, moved = p ? p->moved : 0, rebuilt = p ? p->rebuilt : 0;
  const bool reparented =
      _object != &object || _parent != parent || _parentId != id || _parentRebuilt != rebuilt || (p && p->depth == 0);
  const bool changed = reparented || _parentMoved != moved || !Same(_position, object.localPosition) ||
                       _rotationZ != object.LocalRotationZ() || !Same(_scale, object.localScale);
  _object = &object;
  _parent = parent;
  _position = object.localPosition;
  _rotationZ = object.LocalRotationZ();
  _scale = object.localScale;
  _parentId = id;
  _parentMoved = moved;
  _parentRebuilt = rebuilt;
  return reparented ? Change::Reparented : changed ? Change::Moved : Change::None;
}

const WorldPlacement& Placement::Read(const Object& object, Change* change, ParentSpaces& parents) {
  const Object* parent = object.Parent();
  const ParentSpaces::Parent* p = parent ? &parents.Of(*parent) : nullptr;
  const Change c = Note(object, p);
  if (change) *change = c;
  if (c == Change::None) return _value;
  if (p && p->depth == 0) {  // a chain too deep to keep
    _value = Now(object);
    return _value;
  }
  // As Object::Position, WorldRotationZ and LossyScale have them, to the last bit: the same sums
  // and products, in the same order, of the values the parent's reading kept.
  const Vec3 position = p ? p->space.Apply(object.localPosition) : object.localPosition;
  float turn = 0;
  turn += object.LocalRotationZ();
  Vec3 s = object.localScale;
  for (size_t i = 0; p && i < p->depth; ++i) {
    const ParentSpaces::Link& link = p->chain[i];
    turn += link.rotationZ;
    s = {s.x * link.scale.x, s.y * link.scale.y, s.z * link.scale.z};
  }
  _value = {{position.x, position.y}, turn * kDegToRad, {s.x, s.y}};
  return _value;
}

WorldPlacement Placement::Now(const Object& object) {
  const Vec3 p = object.Position();
  const Vec3 s = object.LossyScale();
  return {{p.x, p.y}, object.WorldRotationZ() * kDegToRad, {s.x, s.y}};
}

}  // namespace engine
