// Copies of object trees with their inner references remapped (see Instantiator.h).
#include "core/Instantiator.h"

#include <functional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {

// Works in two passes. Clone builds each tree object by object and notes every original with its
// copy in one map shared by all the trees, and Remap then lets the fields of the cloned components
// look up their targets in that map. The second pass has to wait until all trees are cloned,
// because a field may refer to an object that is copied later or in another tree.
std::vector<std::unique_ptr<Object>> Instantiator::Copy(const std::vector<const Object*>& originals) {
  RemapTable map;
  std::vector<Component*> cloned;
  std::vector<std::unique_ptr<Object>> copies;
  copies.reserve(originals.size());
  for (const Object* o : originals) copies.push_back(Clone(*o, map, cloned));
  Remap(cloned, map);
  return copies;
}

std::unique_ptr<Object> Instantiator::Clone(const Object& src, RemapTable& map, std::vector<Component*>& cloned) {
  auto copy = std::make_unique<Object>(src.name);
  copy->tag = src.tag;
  copy->runsWhilePaused = src.runsWhilePaused;
  copy->layer = src.layer;
  copy->localPosition = src.localPosition;
  copy->localScale = src.localScale;
  copy->_localEuler = src._localEuler;
  copy->_activeSelf = src._activeSelf;
  // Taken from the object's own flag, so the copy of an object that was off merely because of an
  // ancestor starts out active.
  copy->_activeInHierarchy = src._activeSelf;
  if (src._rect) copy->_rect = std::make_unique<RectTransform>(*src._rect);
  map.objects[&src] = copy.get();
  for (auto& c : src._components) {
    const Component& component = *c;
    std::unique_ptr<Component> cc = Types::Copy(component);
    if (!cc)
      throw LoadError("cannot copy '" + src.Path() + "': its component " + std::string(typeid(component).name()) +
                      " is of no registered type");
    cc->_object = copy.get();
    map.components[c.get()] = cc.get();
    // The raw pointer stays good after the move below, which hands over ownership without moving
    // the component itself.
    cloned.push_back(cc.get());
    copy->_components.push_back(std::move(cc));
  }
  for (auto& ch : src._children) {
    auto childCopy = Clone(*ch, map, cloned);
    childCopy->_parent = copy.get();
    copy->_children.push_back(std::move(childCopy));
  }
  return copy;
}

void Instantiator::Remap(const std::vector<Component*>& cloned, const RemapTable& map) {
  for (Component* c : cloned) {
    const TypeInfo* info = Types::Of(*c);
    // The field functions work on the pointer toObject returns, so the Component pointer must not
    // be passed to them directly.
    void* obj = info->toObject(c);
    for (auto& f : info->fields)
      if (f.remap) f.remap(obj, map);
  }
}

}  // namespace engine
