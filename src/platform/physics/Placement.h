// engine::Placement: where a collider's object is in the world (position, z turn, scale), read
// from its transform and those above it. The physics system reads every collider at every frame;
// most of those reads find nothing changed, so a reading is kept with the local values it came
// from and made again only when one of them (or the chain of parents) differs.
#pragma once
#include <cstddef>

#include "core/Types.h"

namespace engine {

class Object;
class ParentSpaces;

struct WorldPlacement {
  Vec2 position{0, 0};
  float angle = 0;  // radians, not wrapped
  Vec2 scale{1, 1};
};

class Placement {
 public:
  // How the object's chain of parents compares with the last reading.
  enum class Change { None, Moved, Reparented };

  // The placement now; `change` says what differs from the last reading. `parents`, when given,
  // keeps the parents' spaces of one pass over many colliders.
  const WorldPlacement& Read(const Object& object, Change* change = nullptr, ParentSpaces* parents = nullptr);

 private:
  // The local values of one object of the chain, as the reading saw them.
  struct Link {
    const Object* object = nullptr;
    Vec3 position{0, 0, 0};
    float rotationZ = 0;
    Vec3 scale{1, 1, 1};
  };
  static constexpr size_t kMaxDepth = 16;  // deeper chains are simply read every time

  Change Note(const Object& object);

  Link _chain[kMaxDepth];
  size_t _depth = 0;  // 0: nothing remembered
  WorldPlacement _value;
};

}  // namespace engine
