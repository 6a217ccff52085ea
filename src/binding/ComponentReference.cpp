// Reading a reference to a component of any type from a description (see ComponentReference.h).
#include "binding/ComponentReference.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Object.h"

namespace engine {

// Reads a component reference in two steps. The shape and the type name are checked at once, while
// the search for the object waits in a fixup, when the objects it may name have been created. A
// null clears the reference immediately.
void FieldCodec<ComponentReference>::Read(const Json& j, ComponentReference& out, LoadContext& c) {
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
  // The fixup writes through this pointer, so the field must stay at its address until the fixups
  // have run.
  ComponentReference* field = &out;
  LoadContext copy = c;
  c.fixups->push_back([field, copy, j, type]() mutable {
    Object* o = ReadObjectReference(j, copy);
    for (auto& comp : o->Components()) {
      const TypeInfo* info = Types::Of(*comp);
      // Compares the component's actual type name, so naming a base type does not match a derived
      // component.
      if (type.empty() || (info && info->name == type)) {
        field->target.Reset(comp.get());
        return;
      }
    }
    copy.Fail("object '" + o->name + "' has no component" + (type.empty() ? "" : " of type " + type));
  });
}

}  // namespace engine
