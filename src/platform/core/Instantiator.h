// engine::Instantiator: copies of object trees (a template's roots or live objects). Every object
// and component is copied, a component through its registered copy (core/Reflection.h); then the
// references inside the copies that point into the originals are remapped to the copies' own
// parts, while references to anything else (assets, other templates, outside objects) stay. The
// copies belong to no world yet: World::Instantiate places them and wakes their components.
#pragma once
#include <memory>
#include <vector>

#include "core/Object.h"

namespace engine {

struct RemapTable;

class Instantiator {
 public:
  // Copies of several trees at once; references between them are remapped too. Fails with a
  // LoadError naming the object when one of its components has no registered copy.
  static std::vector<std::unique_ptr<Object>> Copy(const std::vector<const Object*>& originals);

 private:
  static std::unique_ptr<Object> Clone(const Object& src, RemapTable& map, std::vector<Component*>& cloned);
  static void Remap(const std::vector<Component*>& cloned, const RemapTable& map);
};

}  // namespace engine
