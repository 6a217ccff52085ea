// The type registry and the reading of fields from descriptions (see Reflection.h).
#include "core/Reflection.h"

#include <cmath>
#include <exception>
#include <fstream>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/Loader.h"

namespace engine {
namespace {
// Turns JSON descriptions into field values and keeps the table of registered types that drives
// it. ReadFields finds each key's FieldInfo and calls its reader, which ends in one of the Read
// functions here; a bad value leaves through LoadContext::Fail as a LoadError. References by
// object path are queued in the context's fixups, and whoever started the load must run these once
// the objects exist. The registry owns each TypeInfo by name and also points to it by C++ type,
// which is how Copy and Call start from a live component.
struct Registry {
  std::map<std::string, std::unique_ptr<TypeInfo>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

// Builds the message from whatever parts are filled in, for example "a.json: object 'Root/Coin',
// field 'points[2]': expected a number". Callers rely on it not returning and use the checked
// value straight after.
void LoadContext::Fail(const std::string& what) const {
  std::string msg = file.empty() ? std::string("description") : file;
  if (!objectPath.empty()) msg += ": object '" + objectPath + "'";
  if (!field.empty()) msg += ", field '" + field + "'";
  throw LoadError(msg + ": " + what);
}

bool ReadBool(const Json& j, LoadContext& c) {
  if (!j.is_boolean()) c.Fail("expected true or false");
  return j.get<bool>();
}

int64_t ReadInteger(const Json& j, LoadContext& c, const char* expected) {
  // A number written with a fraction, even 3.0, is refused here.
  if (!j.is_number_integer()) c.Fail(std::string("expected ") + expected);
  return j.get<int64_t>();
}

double ReadNumber(const Json& j, LoadContext& c) {
  if (!j.is_number()) c.Fail("expected a number");
  return j.get<double>();
}

std::string ReadText(const Json& j, LoadContext& c) {
  if (!j.is_string()) c.Fail("expected a text");
  return j.get<std::string>();
}

size_t ReadEnumName(const Json& j, const char* const* names, size_t count, LoadContext& c) {
  if (j.is_number_integer()) {
    const int v = j.get<int>();
    // A number outside 0..count-1 falls through to the error that lists the choices.
    if (v >= 0 && v < static_cast<int>(count)) return static_cast<size_t>(v);
  } else if (j.is_string()) {
    for (size_t i = 0; i < count; ++i)
      if (j.get<std::string>() == names[i]) return i;
  }
  std::string choices;
  for (size_t i = 0; i < count; ++i) choices += (i ? ", " : "") + std::string(names[i]);
  c.Fail("expected one of " + choices + " (or its number), not " + j.dump());
}

void ReadArray(const Json& j, LoadContext& c, const std::function<void(size_t)>& resize,
               const std::function<void(size_t, const Json&, LoadContext&)>& element) {
  if (!j.is_array()) c.Fail("expected an array");
  // Sizing comes before any element is read, because a deferred reference keeps the address of its
  // element and a later resize could move it.
  resize(j.size());
  for (size_t i = 0; i < j.size(); ++i) {
    // Each element gets its own context, so errors name "points[2]"; the copy still points to the
    // same fixups list.
    LoadContext at = c;
    at.field = c.field + "[" + std::to_string(i) + "]";
    element(i, j[i], at);
  }
}

void ReadReference(const Json& j, LoadContext& c, const char* what,
                   const std::function<void(Object*, LoadContext&)>& found) {
  if (j.is_null()) {
    found(nullptr, c);
    return;
  }
  if (j.is_object() && j.contains("template")) {
    found(ReadObjectReference(j, c), c);
    return;
  }
  if (!j.is_object() || !j.contains("object") || !j["object"].is_string()) c.Fail(std::string("expected ") + what);
  // The caller's context may be gone when the fixup runs, so the context and the JSON are captured
  // by value. The destination held inside found is not copied: it must stay at the same address
  // until then.
  LoadContext copy = c;
  c.fixups->push_back([copy, j, found]() mutable { found(ReadObjectReference(j, copy), copy); });
}

// Writes just the elements present, so the caller sets defaults for the optional ones beforehand,
// as ReadColor does with alpha 1.
void ReadFloats(const Json& j, float* out, size_t n, size_t minimum, LoadContext& c) {
  if (!j.is_array() || j.size() < minimum || j.size() > n)
    c.Fail("expected an array of " + std::to_string(minimum == n ? n : minimum) +
           (minimum == n ? "" : " to " + std::to_string(n)) + " numbers");
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) c.Fail("expected numbers in the array");
    out[i] = j[i].get<float>();
  }
}

Color ReadColor(const Json& j, LoadContext& c) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    // "#FF8000" reads as 255/255, 128/255 and 0, with alpha 1 as there is no fourth pair.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      auto hex = [&](size_t i) {
        const std::string byte = s.substr(i, 2);
        // Checked first because stoi accepts a leading sign or space and stops quietly at a bad
        // second digit.
        if (byte.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) c.Fail("bad colour '" + s + "'");
        return static_cast<float>(std::stoi(byte, nullptr, 16)) / 255.0f;
      };
      return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }
    c.Fail("a colour text is #RRGGBB or #RRGGBBAA, not '" + s + "'");
  }
  float v[4] = {1, 1, 1, 1};
  ReadFloats(j, v, 4, 3, c);
  return {v[0], v[1], v[2], v[3]};
}

// Without a "template" member, j must already be known to hold a text under "object";
// ReadReference checks that before it queues the call.
Object* ReadObjectReference(const Json& j, LoadContext& c) {
  if (j.contains("template")) {
    if (!j["template"].is_string()) c.Fail("a template reference names the template by a text");
    const std::string name = j["template"].get<std::string>();
    try {
      return c.findTemplate(name);
    } catch (const LoadError& e) {
      // Rethrown through this context, so the message names the field that refers to the template
      // as well as the cause.
      c.Fail(std::string("template '") + name + "' cannot be loaded: " + e.what());
    }
  }
  const std::string path = j["object"].get<std::string>();
  Object* o = c.findObject ? c.findObject(path) : nullptr;
  if (!o) c.Fail("no object at path '" + path + "'");
  return o;
}

void* ReadAssetReference(const Json& j, std::type_index type, LoadContext& c) {
  if (j.is_null()) return nullptr;
  if (!j.is_object() || !j.contains("asset") || !j["asset"].is_string())
    c.Fail("expected { \"asset\": \"kind/name\" } or null");
  const std::string ref = j["asset"].get<std::string>();
  // The first slash splits kind from name: "a/b/c" is kind "a", name "b/c".
  const size_t slash = ref.find('/');
  if (slash == std::string::npos) c.Fail("an asset is named \"kind/name\", not '" + ref + "'");
  void* a = nullptr;
  try {
    a = Assets::Get(ref.substr(0, slash), ref.substr(slash + 1), type);
  } catch (const std::exception& e) {
    c.Fail("asset '" + ref + "' cannot be loaded: " + e.what());
  }
  if (!a) c.Fail("no asset '" + ref + "' of the field's type");
  return a;
}

// The ValueTo functions return false and leave out untouched when the held type has no conversion;
// none of them parses text.
bool ValueToBool(const Value& v, bool& out) {
  if (v.Is<bool>()) return out = v.As<bool>(), true;
  if (v.Is<int32_t>()) return out = v.As<int32_t>() != 0, true;
  return false;
}
bool ValueToInt(const Value& v, int32_t& out) {
  if (v.Is<int32_t>()) return out = v.As<int32_t>(), true;
  // The cast drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (v.Is<float>()) return out = static_cast<int32_t>(v.As<float>()), true;
  if (v.Is<double>()) return out = static_cast<int32_t>(v.As<double>()), true;
  if (v.Is<bool>()) return out = v.As<bool>() ? 1 : 0, true;
  return false;
}
bool ValueToFloat(const Value& v, float& out) {
  if (v.Is<float>()) return out = v.As<float>(), true;
  if (v.Is<double>()) return out = static_cast<float>(v.As<double>()), true;
  if (v.Is<int32_t>()) return out = static_cast<float>(v.As<int32_t>()), true;
  return false;
}
bool ValueToDouble(const Value& v, double& out) {
  float f = 0;
  // Tried before ValueToFloat, which would round a double to float precision.
  if (v.Is<double>()) return out = v.As<double>(), true;
  if (ValueToFloat(v, f)) return out = f, true;
  return false;
}

std::unique_ptr<Component> Types::Copy(const Component& c) {
  const TypeInfo* info = Of(c);
  if (!info || !info->create) return nullptr;
  std::unique_ptr<Component> copy = info->create();
  copy->SetEnabled(c.Enabled());
  // Field accessors cast their void* to the registered class, so both pointers must go through
  // toObject; a Component* may have a different address.
  void* to = info->toObject(copy.get());
  const void* from = info->toObject(const_cast<Component*>(&c));
  for (const FieldInfo& f : info->fields)
    if (f.copy) f.copy(to, from);
  return copy;
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(const std::string& n) const {
  for (auto& o : operations)
    if (o.name == n) return &o;
  return nullptr;
}

// A known name returns its existing entry and ignores type, so the register functions can detect a
// repeat. Entries are allocated separately, so their addresses hold as the maps grow.
TypeInfo& Types::Slot(const std::string& name, std::type_index type) {
  auto& r = registry();
  auto it = r.byName.find(name);
  if (it != r.byName.end()) return *it->second;
  auto info = std::make_unique<TypeInfo>();
  info->name = name;
  info->type = type;
  TypeInfo* raw = info.get();
  r.byName.emplace(name, std::move(info));
  r.byType[type] = raw;
  return *raw;
}

const TypeInfo* Types::Find(const std::string& name) {
  auto& r = registry();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Types::Find(std::type_index type) {
  auto& r = registry();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

// The order is by name, since byName is a sorted map.
std::vector<const TypeInfo*> Types::All() {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : registry().byName) out.push_back(t.get());
  return out;
}

// Members missing from the JSON leave their fields as they were, so defaults come from the
// object's constructor.
void Types::ReadFields(const TypeInfo& info, void* obj, const Json& j, LoadContext& c,
                       const std::vector<std::string>& ignore) {
  if (!j.is_object()) c.Fail("expected an object of field values");
  for (auto& [key, value] : j.items()) {
    bool skip = false;
    for (auto& i : ignore) skip = skip || i == key;
    if (skip) continue;
    LoadContext fc = c;
    fc.field = key;
    const FieldInfo* f = info.FindField(key);
    if (!f) fc.Fail(info.name + " has no field '" + key + "'");
    // Computed properties end here, as they have no reader.
    if (!f->read) fc.Fail("field '" + key + "' of " + info.name + " is not set from descriptions");
    f->read(obj, value, fc);
  }
}

bool Types::Call(Component& c, const std::string& operation) {
  const TypeInfo* info = Of(c);
  if (!info) return false;
  const OperationInfo* op = info->FindOperation(operation);
  if (!op) return false;
  op->call(info->toObject(&c));
  return true;
}

// The loader runs later, when an asset is requested, and keeps a pointer to info, which must
// therefore be the registry's own entry.
void Types::InstallRecordLoader(const TypeInfo& info) {
  const TypeInfo* ti = &info;
  Assets::SetLoader(info.assetKind, info.type, [ti](const std::string& name) -> std::shared_ptr<void> {
    // Returning null means not found, which ReadAssetReference reports against the referring
    // field.
    if (name.find("..") != std::string::npos || name.find('/') != std::string::npos) return nullptr;
    const std::string path = Loader::AssetDir() + "/records/" + ti->assetKind + "/" + name + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::ostringstream s;
    s << in.rdbuf();
    Json doc;
    try {
      doc = Json::parse(s.str());
    } catch (const Json::parse_error& e) {
      throw LoadError(path + ": not valid JSON: " + e.what());
    }
    std::shared_ptr<void> rec = ti->createRecord();
    std::vector<std::function<void()>> fixups;
    LoadContext c;
    c.file = path;
    // findObject stays empty, so a record can refer to templates but an object path fails when the
    // fixups run.
    c.findTemplate = [](const std::string& n) { return Loader::TemplateRoot(n); };
    c.fixups = &fixups;
    ReadFields(*ti, rec.get(), doc, c);
    // Run before the record is handed out, while the local context data and the record's fields
    // are still in place.
    for (auto& f : fixups) f();
    return rec;
  });
}

}  // namespace engine
