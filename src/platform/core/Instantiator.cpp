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
  copy->localEuler_ = src.localEuler_;
  copy->activeSelf_ = src.activeSelf_;
  copy->activeInHierarchy_ = src.activeSelf_;
  if (src.rect_) copy->rect_ = std::make_unique<RectTransform>(*src.rect_);
  map.objects[&src] = copy.get();
  for (auto& c : src.components_) {
    const Component& component = *c;
    std::unique_ptr<Component> cc = Types::Copy(component);
    if (!cc)
      throw LoadError("cannot copy '" + src.Path() + "': its component " + std::string(typeid(component).name()) +
                      " is of no registered type");
    cc->object_ = copy.get();
    map.components[c.get()] = cc.get();
    cloned.push_back(cc.get());
    copy->components_.push_back(std::move(cc));
  }
  for (auto& ch : src.children_) {
    auto childCopy = Clone(*ch, map, cloned);
    childCopy->parent_ = copy.get();
    copy->children_.push_back(std::move(childCopy));
  }
  return copy;
}

void Instantiator::Remap(const std::vector<Component*>& cloned, const RemapTable& map) {
  for (Component* c : cloned) {
    const TypeInfo* info = Types::Of(*c);
    void* obj = info->toObject(c);
    for (auto& f : info->fields)
      if (f.remap) f.remap(obj, map);
  }
}

}  // namespace engine
