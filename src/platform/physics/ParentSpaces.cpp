// Parents' chains kept from pass to pass for their children (see ParentSpaces.h).
#include "physics/ParentSpaces.h"

#include <algorithm>
#include <memory>

#include "core/Angles.h"
#include "core/PortableTrig.h"

namespace engine {
namespace {
bool Same(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

void ParentSpaces::Clear() {
  std::erase_if(_parents, [&](const std::unique_ptr<Parent>& p) { return p->pass + kPassesKept < _pass; });
  ++_pass;
  _last = nullptr;
}

const ParentSpaces::Parent& ParentSpaces::Find(const Object& parent) {
  auto it = std::find_if(_parents.begin(), _parents.end(), [&](const auto& p) { return p->object == &parent; });
  Parent* p = nullptr;
  if (it == _parents.end()) {
    p = _parents.emplace_back(std::make_unique<Parent>()).get();
    p->object = &parent;
    p->id = _nextId++;
  } else {
    p = it->get();
  }
  if (p->pass != _pass) Read(*p, parent);
  _last = p;
  return *p;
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
    p.space = SpaceOf(p, object);
  }
}

// As Object::Space() has it, to the last bit (the same sums and products in the same order), from
// the values of the chain and the space of the object's own parent.
Object::WorldSpace ParentSpaces::SpaceOf(Parent& p, const Object& object) {
  Object::WorldSpace w;
  w.scale = p.chain[0].scale;
  float turn = 0;
  for (size_t i = 0; i < p.depth; ++i) {
    if (i > 0)
      w.scale = {w.scale.x * p.chain[i].scale.x, w.scale.y * p.chain[i].scale.y, w.scale.z * p.chain[i].scale.z};
    turn += p.chain[i].rotationZ;
  }
  SinCos(turn * kDegToRad, &w.sine, &w.cosine);
  p.turn = turn;
  p.turnBackKnown = false;
  const Object* parent = object.Parent();
  w.origin = parent ? Of(*parent).space.Apply(object.localPosition) : object.localPosition;
  return w;
}

Vec3 ParentSpaces::Position(const Object& object) {
  const Object* parent = object.Parent();
  if (!parent) return object.localPosition;
  return Of(*parent).space.Apply(object.localPosition);
}

void ParentSpaces::SetPosition(Object& object, Vec3 world) {
  const Object* parent = object.Parent();
  const Parent* p = parent ? &Of(*parent) : nullptr;
  if (p && p->depth == 0) {  // a chain too deep to keep
    object.SetPosition(world);
  } else {
    if (p && !p->turnBackKnown) {
      Object::WorldSpace::TurnBack(p->turn, &p->turnBackSine, &p->turnBackCosine);
      p->turnBackKnown = true;
    }
    object.localPosition = p ? p->space.Unapply(world, p->turnBackSine, p->turnBackCosine) : world;
  }
}

}  // namespace engine
