// engine::ParentSpaces: the world spaces of the parents whose children are read in one pass (the
// fragments of a turning ring share one parent), each worked out once for all its children. A
// pass starts with Clear(); nothing may move between Clear() and the last read of the pass.
#pragma once
#include <vector>

#include "core/Object.h"
#include "core/Types.h"

namespace engine {

class ParentSpaces {
 public:
  void Clear() { _spaces.clear(); }
  // The object's world position, exactly as Object::Position() has it.
  Vec3 Position(const Object& object);

 private:
  struct Entry {
    const Object* parent;
    Object::WorldSpace space;
  };
  std::vector<Entry> _spaces;
};

}  // namespace engine
