// Reflection: each component or record type registers its type name, its fields in declaration
// order and its public operations by name. The screen-description loader fills fields from JSON
// through it, copies of templates remap their references through it, buttons call operations
// through it, and the binding views read and write properties by name through it.
//
//   class Coin : public engine::Component {
//    public:
//     engine::Ref<engine::Object> VFXCollect;
//     static void Reflect(engine::TypeBuilder<Coin>& t) { t.Field("VFXCollect", &Coin::VFXCollect); }
//   };
//   engine::Types::RegisterComponent<Coin>("Coin");
#pragma once
#include <stddef.h>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/Assets.h"
#include "core/Component.h"
#include "core/JsonFwd.h"
#include "core/Object.h"
#include "core/Ref.h"
#include "core/Types.h"
#include "core/Value.h"

namespace engine {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where the loader is while it reads one field; resolves paths and collects deferred references.
struct LoadContext {
  std::string file;
  std::string objectPath;
  std::string field;
  std::function<Object*(const std::string& path)> findObject;    // within the file
  std::function<Object*(const std::string& name)> findTemplate;  // a template's root
  std::vector<std::function<void()>>* fixups = nullptr;          // run once every object exists
  [[noreturn]] void Fail(const std::string& what) const;
};

// Pointers of a template and of its copy, for remapping references inside the copy.
struct RemapTable {
  std::unordered_map<const Object*, Object*> objects;
  std::unordered_map<const Component*, Component*> components;
};

template <class T, class Enable = void>
struct FieldCodec;  // Read(json, T&, LoadContext&), Remap(T&, const RemapTable&)

template <class T>
struct FieldCodecBase {
  static void Remap(T&, const RemapTable&) {}
};

// The readers below keep JSON out of this header: every template forwards to one of these.
bool ReadBool(const Json& j, LoadContext& c);
int64_t ReadInteger(const Json& j, LoadContext& c, const char* expected = "an integer");
double ReadNumber(const Json& j, LoadContext& c);
std::string ReadText(const Json& j, LoadContext& c);
void ReadFloats(const Json& j, float* out, size_t n, size_t minimum, LoadContext& c);
// An enumeration by its name or its number; anything else fails naming the choices.
size_t ReadEnumName(const Json& j, const char* const* names, size_t count, LoadContext& c);
// A JSON array: `resize` gets its length, then `element` each element with its own context.
void ReadArray(const Json& j, LoadContext& c, const std::function<void(size_t)>& resize,
               const std::function<void(size_t, const Json&, LoadContext&)>& element);
// { "object": "Root/Child" } or { "template": "weapons/A001" }: `found` gets the object it names,
// at once for a template and once every object exists for a path; null gives null at once.
// `what` is the form named when the value is neither.
void ReadReference(const Json& j, LoadContext& c, const char* what,
                   const std::function<void(Object*, LoadContext&)>& found);

template <>
struct FieldCodec<bool> : FieldCodecBase<bool> {
  static void Read(const Json& j, bool& out, LoadContext& c) { out = ReadBool(j, c); }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : FieldCodecBase<T> {
  static void Read(const Json& j, T& out, LoadContext& c) { out = static_cast<T>(ReadInteger(j, c)); }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> : FieldCodecBase<T> {
  static void Read(const Json& j, T& out, LoadContext& c) {
    out = static_cast<T>(static_cast<int>(ReadInteger(j, c, "an integer (enumeration value)")));
  }
};
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> : FieldCodecBase<T> {
  static void Read(const Json& j, T& out, LoadContext& c) { out = static_cast<T>(ReadNumber(j, c)); }
};
template <>
struct FieldCodec<std::string> : FieldCodecBase<std::string> {
  static void Read(const Json& j, std::string& out, LoadContext& c) { out = ReadText(j, c); }
};
template <>
struct FieldCodec<Vec2> : FieldCodecBase<Vec2> {
  static void Read(const Json& j, Vec2& out, LoadContext& c) { ReadFloats(j, &out.x, 2, 2, c); }
};
template <>
struct FieldCodec<Vec3> : FieldCodecBase<Vec3> {
  static void Read(const Json& j, Vec3& out, LoadContext& c) {
    out.z = 0;
    ReadFloats(j, &out.x, 3, 2, c);
  }
};
// A colour is [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
Color ReadColor(const Json& j, LoadContext& c);
template <>
struct FieldCodec<Color> : FieldCodecBase<Color> {
  static void Read(const Json& j, Color& out, LoadContext& c) { out = ReadColor(j, c); }
};

// { "object": "Root/Child" } or { "template": "weapons/A001" } (the template's root object).
Object* ReadObjectReference(const Json& j, LoadContext& c);
template <>
struct FieldCodec<Ref<Object>> {
  static void Read(const Json& j, Ref<Object>& out, LoadContext& c) {
    Ref<Object>* field = &out;
    ReadReference(j, c, "{ \"object\": path } or { \"template\": name }",
                  [field](Object* o, LoadContext&) { field->Reset(o); });
  }
  static void Remap(Ref<Object>& r, const RemapTable& t) {
    auto it = t.objects.find(r.Raw());
    if (it != t.objects.end()) r.Reset(it->second);
  }
};
// A reference to a component: the first T on the object the path names.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(const Json& j, Ref<T>& out, LoadContext& c) {
    Ref<T>* field = &out;
    ReadReference(j, c, "{ \"object\": path }", [field](Object* o, LoadContext& at) {
      T* t = o ? o->GetComponent<T>() : nullptr;
      if (o && !t) at.Fail("object '" + o->name + "' has no component of the field's type");
      field->Reset(t);
    });
  }
  static void Remap(Ref<T>& r, const RemapTable& t) {
    auto it = t.components.find(r.Raw());
    if (it != t.components.end()) r.Reset(static_cast<T*>(it->second));
  }
};
// A named asset: { "asset": "kind/name" }, or null for none.
void* ReadAssetReference(const Json& j, std::type_index type, LoadContext& c);
template <class T>
struct FieldCodec<const T*> : FieldCodecBase<const T*> {
  static void Read(const Json& j, const T*& out, LoadContext& c) {
    out = static_cast<const T*>(ReadAssetReference(j, std::type_index(typeid(T)), c));
  }
};
template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& out, LoadContext& c) {
    // Sized first: deferred references point into the elements.
    ReadArray(
        j, c,
        [&out](size_t n) {
          out.clear();
          out.resize(n);
        },
        [&out](size_t i, const Json& e, LoadContext& at) { FieldCodec<T>::Read(e, out[i], at); });
  }
  static void Remap(std::vector<T>& v, const RemapTable& t) {
    for (auto& e : v) FieldCodec<T>::Remap(e, t);
  }
};

// Conversion of field values to and from engine::Value, for reading properties by name.
template <class T, class Enable = void>
struct ValueConv {
  static constexpr bool supported = false;
};
template <class T>
struct ValueConv<
    T, std::enable_if_t<std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                        std::is_same_v<T, double> || std::is_same_v<T, std::string> || std::is_same_v<T, Color> ||
                        std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, const Sprite*>>> {
  static constexpr bool supported = true;
  static Value To(const T& v) { return Value(v); }
  static bool From(const Value& v, T& out);
};
template <class T>
struct ValueConv<T, std::enable_if_t<std::is_enum_v<T>>> {
  static constexpr bool supported = true;
  static Value To(const T& v) { return Value(static_cast<int32_t>(v)); }
  static bool From(const Value& v, T& out) {
    if (!v.Is<int32_t>()) return false;
    out = static_cast<T>(v.As<int32_t>());
    return true;
  }
};
bool ValueToBool(const Value& v, bool& out);
bool ValueToInt(const Value& v, int32_t& out);
bool ValueToFloat(const Value& v, float& out);
bool ValueToDouble(const Value& v, double& out);
template <class T>
bool ValueConv<T, std::enable_if_t<std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                                   std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                                   std::is_same_v<T, Color> || std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                                   std::is_same_v<T, const Sprite*>>>::From(const Value& v, T& out) {
  if constexpr (std::is_same_v<T, bool>)
    return ValueToBool(v, out);
  else if constexpr (std::is_same_v<T, int32_t>)
    return ValueToInt(v, out);
  else if constexpr (std::is_same_v<T, float>)
    return ValueToFloat(v, out);
  else if constexpr (std::is_same_v<T, double>)
    return ValueToDouble(v, out);
  else if constexpr (std::is_same_v<T, std::string>) {
    out = v.ToText();
    return true;
  } else {
    if (!v.Is<T>()) return false;
    out = v.As<T>();
    return true;
  }
}

struct FieldInfo {
  std::string name;
  bool isText = false;
  std::function<void(void* obj, const Json&, LoadContext&)> read;
  std::function<void(void* obj, const RemapTable&)> remap;
  std::function<void(void* to, const void* from)> copy;  // the value of one object's field to another's
  std::function<Value(const void* obj)> get;             // null when not readable as a Value
  std::function<bool(void* obj, const Value&)> set;      // null when not writable from a Value
};

struct OperationInfo {
  std::string name;
  std::function<void(void* obj)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = std::type_index(typeid(void));
  bool isComponent = false;
  std::string assetKind;  // records: the kind under which their assets are named
  std::function<std::unique_ptr<Component>()> create;
  std::function<std::shared_ptr<void>()> createRecord;
  std::function<void*(Component*)> toObject;  // Component* -> T* (as void*)
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* FindField(const std::string& n) const;
  const OperationInfo* FindOperation(const std::string& n) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : _info(info) {}

  template <class F>
  TypeBuilder& Field(const std::string& name, F T::*member) {
    FieldInfo f;
    f.name = name;
    f.isText = std::is_same_v<F, std::string>;
    f.read = [member](void* obj, const Json& j, LoadContext& c) {
      FieldCodec<F>::Read(j, static_cast<T*>(obj)->*member, c);
    };
    f.remap = [member](void* obj, const RemapTable& t) { FieldCodec<F>::Remap(static_cast<T*>(obj)->*member, t); };
    f.copy = [member](void* to, const void* from) {
      static_cast<T*>(to)->*member = static_cast<const T*>(from)->*member;
    };
    if constexpr (ValueConv<F>::supported) {
      f.get = [member](const void* obj) { return ValueConv<F>::To(static_cast<const T*>(obj)->*member); };
      f.set = [member](void* obj, const Value& v) { return ValueConv<F>::From(v, static_cast<T*>(obj)->*member); };
    }
    _info.fields.push_back(std::move(f));
    return *this;
  }
  // A read-only property computed by a getter.
  template <class F>
  TypeBuilder& Property(const std::string& name, F (T::*getter)() const) {
    FieldInfo f;
    f.name = name;
    f.isText = std::is_same_v<std::decay_t<F>, std::string>;
    f.get = [getter](const void* obj) {
      return ValueConv<std::decay_t<F>>::To((static_cast<const T*>(obj)->*getter)());
    };
    _info.fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& Operation(const std::string& name, void (T::*method)()) {
    _info.operations.push_back({name, [method](void* obj) { (static_cast<T*>(obj)->*method)(); }});
    return *this;
  }
  // Everything a base class registered, for types that extend a registered one.
  template <class Base>
  TypeBuilder& Inherit() {
    TypeBuilder<Base> b(_info);
    Base::Reflect(b);
    return *this;
  }

 private:
  TypeInfo& _info;
};

class Types {
 public:
  template <class T>
  static const TypeInfo& RegisterComponent(const std::string& name) {
    TypeInfo& info = Slot(name, std::type_index(typeid(T)));
    if (!info.fields.empty() || info.isComponent) return info;
    info.isComponent = true;
    info.create = [] {
      auto c = std::unique_ptr<Component>(new T());
      c->SetCallbacks(Component::CallbacksOf<T>());
      return c;
    };
    info.toObject = [](Component* c) -> void* { return dynamic_cast<T*>(c); };
    TypeBuilder<T> b(info);
    T::Reflect(b);
    return info;
  }
  // A plain record loaded as a named asset of `kind` from assets/records/<kind>/<name>.json.
  template <class T>
  static const TypeInfo& RegisterRecord(const std::string& name, const std::string& kind) {
    TypeInfo& info = Slot(name, std::type_index(typeid(T)));
    if (!info.assetKind.empty()) return info;
    info.assetKind = kind;
    info.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    TypeBuilder<T> b(info);
    T::Reflect(b);
    InstallRecordLoader(info);
    return info;
  }
  static const TypeInfo* Find(const std::string& name);
  static const TypeInfo* Find(std::type_index type);
  static const TypeInfo* Of(const Component& c) { return Find(std::type_index(typeid(c))); }
  static std::vector<const TypeInfo*> All();

  // A new component of the type of `c` carrying the values of its reflected fields and its enabled
  // flag: not its identity, its lifecycle or any other state. Null for an unregistered type.
  static std::unique_ptr<Component> Copy(const Component& c);
  // Fills a record or component from a JSON object of field values (unknown members fail).
  static void ReadFields(const TypeInfo& info, void* obj, const Json& j, LoadContext& c,
                         const std::vector<std::string>& ignore = {});
  // Calls a public operation by name; false when the type has none of that name.
  static bool Call(Component& c, const std::string& operation);

 private:
  static TypeInfo& Slot(const std::string& name, std::type_index type);
  static void InstallRecordLoader(const TypeInfo& info);
};

}  // namespace engine
