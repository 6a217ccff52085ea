// engine::Placement: where a collider's object is in the world (position, z turn, scale), read
// from its transform and those above it. The physics system reads every collider at every frame;
// most of those reads find nothing changed, so a reading is kept with the object's own local
// values and what its parent's chain was then (ParentSpaces), and made again only when one of
// them differs.
#pragma once
#include <cstdint>

#include "core/Object.h"
#include "core/Types.h"
#include "physics/ParentSpaces.h"

namespace engine {

class Object;

struct WorldPlacement {
  Vec2 position{0, 0};
  float angle = 0;  // radians, not wrapped
  Vec2 scale{1, 1};
};

class Placement {
 public:
  // How the object's chain of parents compares with the last reading.
  enum class Change { None, Moved, Reparented };

  // The placement now; `change` says what differs from the last reading. `parents` keeps the
  // parents' chains of one pass over many colliders.
  const WorldPlacement& Read(const Object& object, Change* change, ParentSpaces& parents);
  // The placement now, worked out afresh (the last reading stays as it was).
  static WorldPlacement Now(const Object& object);

 private:
  Change Note(const Object& object, const ParentSpaces::Parent* parent);

  // The object's own values as the last reading saw them, and its parent's chain then.
  const Object* _object = nullptr;
  const Object* _parent = nullptr;
  Vec3 _position{0, 0, 0};
  float _rotationZ = 0;
  Vec3 _scale{1, 1, 1};
  uint64_t _parentId = 0, _parentMoved = 0, _parentRebuilt = 0;
  WorldPlacement _value;
};

}  // namespace engine
