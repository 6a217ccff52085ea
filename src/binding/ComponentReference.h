// A field that names a component of any type, for BindProperty's source and destination:
//   { "object": "Canvas/Header/Gold", "type": "Text" }  the first Text on that object
//   { "object": "Canvas/Header/Gold" }                  the first component on it
// It reads as none once the component is destroyed, as an engine::Ref does.
#pragma once
#include <string>
#include <unordered_map>
#include <utility>

#include "core/Component.h"
#include "core/JsonFwd.h"
#include "core/Ref.h"
#include "core/Reflection.h"

struct ComponentReference {
  engine::Ref<engine::Component> target;

  ComponentReference() = default;
  ComponentReference(engine::Component* c) : target(c) {}
  engine::Component* Get() const { return target.Get(); }
  explicit operator bool() const { return Get() != nullptr; }
};

namespace engine {
template <>
struct FieldCodec<ComponentReference> {
  static void Read(const Json& j, ComponentReference& out, LoadContext& c);
  static void Remap(ComponentReference& r, const RemapTable& t) {
    auto it = t.components.find(r.target.Raw());
    if (it != t.components.end()) r.target.Reset(it->second);
  }
};
}  // namespace engine
