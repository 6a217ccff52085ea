// A field that names a component of any type, for BindProperty's source and destination:
//   { "object": "Canvas/Header/Gold", "type": "Text" }  the first Text on that object
//   { "object": "Canvas/Header/Gold" }                  the first component on it
// It reads as none once the component is destroyed, as an engine::Ref does.
#pragma once
#include <string>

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
  static void Read(const Json& j, ComponentReference& out, LoadContext& c) {
    if (j.is_null()) {
      out.target.Reset(nullptr);
      return;
    }
    if (!j.is_object() || !j.contains("object") || !j["object"].is_string())
      c.Fail("expected { \"object\": path, \"type\": component type }");
    std::string type;
    if (j.contains("type")) {
      if (!j["type"].is_string()) c.Fail("the component type is a text");
      type = j["type"].get<std::string>();
      const TypeInfo* info = Types::Find(type);
      if (!info || !info->isComponent) c.Fail("unknown component type '" + type + "'");
    }
    ComponentReference* field = &out;
    LoadContext copy = c;
    c.fixups->push_back([field, copy, j, type]() mutable {
      Object* o = ReadObjectReference(j, copy);
      for (auto& comp : o->Components()) {
        const TypeInfo* info = Types::Of(*comp);
        if (type.empty() || (info && info->name == type)) {
          field->target.Reset(comp.get());
          return;
        }
      }
      copy.Fail("object '" + o->name + "' has no component" + (type.empty() ? "" : " of type " + type));
    });
  }
  static void Remap(ComponentReference& r, const RemapTable& t) {
    auto it = t.components.find(r.target.Raw());
    if (it != t.components.end()) r.target.Reset(it->second);
  }
};
}  // namespace engine
