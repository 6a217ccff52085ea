// engine::ParentSpaces: the parents whose children the physics system reads, each parent's chain
// (itself and those above it) read once a pass for all its children (the fragments of a turning
// ring share one parent). It keeps each parent from pass to pass, with counts of the readings that
// found its chain moved or rebuilt, so that a child knows from its own values and those counts
// whether its world placement changed. A parent's space is made from its own parent's, read the
// same way. A pass starts with Clear(); nothing may move between Clear() and the last read of the
// pass.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Object.h"
#include "core/Types.h"

namespace engine {

class ParentSpaces {
 public:
  static constexpr size_t kMaxDepth = 16;  // deeper chains are read as rebuilt every time
  // Passes a parent no child asked for is kept (the physics system makes two passes a step, over
  // its bodies and over its colliders).
  static constexpr uint64_t kPassesKept = 4;

  // The local values of one object of a chain, as a reading saw them.
  struct Link {
    const Object* object = nullptr;
    Vec3 position{0, 0, 0};
    float rotationZ = 0;
    Vec3 scale{1, 1, 1};
  };
  // One parent as its last reading found it.
  struct Parent {
    const Object* object = nullptr;
    uint64_t id = 0;  // tells apart parents kept at the same address one after the other
    Link chain[kMaxDepth];
    size_t depth = 0;      // links in chain; 0 when too deep
    uint64_t moved = 0;    // readings that found some local value of the chain changed
    uint64_t rebuilt = 0;  // readings that found another chain of objects
    Object::WorldSpace space;
    float turn = 0;  // degrees, as WorldRotationZ sums them
    // The sine and cosine of turning back by `turn` (WorldSpace::TurnBack), once asked for.
    mutable bool turnBackKnown = false;
    mutable float turnBackSine = 0, turnBackCosine = 1;
    uint64_t pass = 0;  // of the last reading
  };

  // A new pass: each parent is read again, once, when a child first asks for it. Parents no child
  // asked for in the last kPassesKept passes are forgotten.
  void Clear();
  // The parent read for this pass.
  const Parent& Of(const Object& parent) {
    // Siblings are mostly read one after the other: the parent asked for last comes first.
    if (_last && _last->object == &parent && _last->pass == _pass) return *_last;
    return Find(parent);
  }
  // The object's world position, exactly as Object::Position() has it.
  Vec3 Position(const Object& object);
  // Puts the object at a world position, exactly as Object::SetPosition() does (moving an object
  // with children moves chains read in this pass: a new pass must follow).
  void SetPosition(Object& object, Vec3 world);

 private:
  const Parent& Find(const Object& parent);
  void Read(Parent& p, const Object& object);
  Object::WorldSpace SpaceOf(Parent& p, const Object& object);

  std::vector<std::unique_ptr<Parent>> _parents;  // each where it stays while the others come and go
  uint64_t _pass = 1;
  uint64_t _nextId = 1;
  const Parent* _last = nullptr;  // the parent asked for last
};

}  // namespace engine
