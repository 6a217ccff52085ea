// Loading screen descriptions and templates from JSON (see Loader.h).
#include "core/Loader.h"

#include <stddef.h>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <utility>

#include "core/AssetFolder.h"
#include "core/Assets.h"
#include "core/Component.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {
namespace {
// Turns JSON text into trees of prototype objects and keeps the loaded ones by name. Text goes
// through ParseText and Parse into a DocumentReader, which builds all the objects first and then
// runs the fixups queued on the way. Screen and TemplateRoot put a cache in front of this. A
// context handed to the field readers can call TemplateRoot again, so one load may start another
// in the middle of its work. The folder, both caches and the set of names being loaded are statics
// shared by all calls.
std::string& assetDir() {
  static std::string d = DefaultAssetDir();
  return d;
}
std::map<std::string, std::shared_ptr<Template>>& screenCache() {
  static std::map<std::string, std::shared_ptr<Template>> c;
  return c;
}
std::map<std::string, std::shared_ptr<Template>>& templateCache() {
  static std::map<std::string, std::shared_ptr<Template>> c;
  return c;
}
// Names of the templates whose files are being read right now. TemplateRoot adds a name before
// parsing and takes it out afterwards, so meeting a name that is still here means a cycle.
std::set<std::string>& loading() {
  static std::set<std::string> l;
  return l;
}

// An empty file yields an empty text, which ParseText then rejects as invalid JSON.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path + ": cannot open the file");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads one document into the given Template, which it holds by reference and which must outlive
// it.
class DocumentReader {
 public:
  DocumentReader(std::string file, Template& out) : _file(std::move(file)), _out(out) {}

  void Read(const Json& doc) {
    if (!doc.is_object()) Fail("", "", "the description must be a JSON object");
    // "objects" is tested first, so a document that has both members is read as a screen and its
    // own "name" is ignored.
    if (doc.contains("objects")) {
      const Json& list = doc["objects"];
      if (!list.is_array()) Fail("", "objects", "expected an array of objects");
      for (const Json& o : list) _out.roots.push_back(ReadObject(o, nullptr, ""));
    } else if (doc.contains("name")) {
      _out.roots.push_back(ReadObject(doc, nullptr, ""));
    } else {
      Fail("", "", "expected \"objects\" (a screen) or \"name\" (a template root)");
    }
    // Runs only once every root is in place, so a reference may name an object that stands further
    // down in the file. A fixup must not queue another one, since growing the vector would
    // invalidate this loop.
    for (auto& f : _fixups) f();
  }

 private:
  [[noreturn]] void Fail(const std::string& path, const std::string& field, const std::string& what) {
    LoadContext c = Context(path, field);
    c.Fail(what);
  }

  // The context points back into this reader, through the captured this and the address of
  // _fixups, so neither it nor a copy may be used after the reader is gone.
  LoadContext Context(const std::string& path, const std::string& field) {
    LoadContext c;
    c.file = _file;
    c.objectPath = path;
    c.field = field;
    c.findObject = [this](const std::string& p) { return FindPath(p); };
    c.findTemplate = [](const std::string& name) { return Loader::TemplateRoot(name); };
    c.fixups = &_fixups;
    return c;
  }

  // Searches finished roots only; an object still being read is not found. The first root with the
  // right name is taken without a second try: if two roots are called "Panel" and only the second
  // has a child "Coin", "Panel/Coin" gives null. An empty path gives null too.
  Object* FindPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/')) parts.push_back(part);
    if (parts.empty()) return nullptr;
    Object* cur = nullptr;
    for (auto& r : _out.roots)
      if (r->name == parts[0]) {
        cur = r.get();
        break;
      }
    for (size_t i = 1; cur && i < parts.size(); ++i) cur = cur->FindChild(parts[i]);
    return cur;
  }

  // A single number fills all three axes, and a pair keeps the fallback's z: for a scale, 2 gives
  // (2, 2, 2) and [2, 3] gives (2, 3, 1).
  static Vec3 Vector(const Json& j, Vec3 fallback, LoadContext& c) {
    if (j.is_number()) {
      const float s = j.get<float>();
      return {s, s, s};
    }
    Vec3 v = fallback;
    FieldCodec<Vec3>::Read(j, v, c);
    if (j.is_array() && j.size() == 2) v.z = fallback.z;
    return v;
  }

  std::unique_ptr<Object> ReadObject(const Json& j, Object* parent, const std::string& parentPath) {
    if (!j.is_object()) Fail(parentPath, "", "an object description must be a JSON object");
    if (!j.contains("name") || !j["name"].is_string()) Fail(parentPath, "name", "every object needs a \"name\" text");
    auto o = std::make_unique<Object>(j["name"].get<std::string>());
    // Built by hand because the object is not linked to its parent until it has been read
    // completely, so its own Path() would give just the name.
    const std::string path = parentPath.empty() ? o->name : parentPath + "/" + o->name;
    // nlohmann::json iterates in sorted key order, not file order. "position" therefore comes
    // before "rect", and a position inside the rect replaces x and y but leaves z.
    for (auto& [key, value] : j.items()) {
      LoadContext c = Context(path, key);
      if (key == "name" || key == "components" || key == "children") continue;
      if (key == "tag") {
        FieldCodec<std::string>::Read(value, o->tag, c);
      } else if (key == "layer") {
        if (value.is_string()) {
          // An unknown name comes back as -1 and is refused; a number is stored as it is.
          o->layer = Layers::NameToLayer(value.get<std::string>());
          if (o->layer < 0) c.Fail("unknown layer '" + value.get<std::string>() + "'");
        } else {
          FieldCodec<int>::Read(value, o->layer, c);
        }
      } else if (key == "runsWhilePaused") {
        FieldCodec<bool>::Read(value, o->runsWhilePaused, c);
      } else if (key == "active") {
        bool a = true;
        FieldCodec<bool>::Read(value, a, c);
        // The children are read later, so this does not reach them and they keep their own flags.
        if (!a) o->SetActive(false);
      } else if (key == "position") {
        o->localPosition = Vector(value, {0, 0, 0}, c);
      } else if (key == "rotation") {
        o->SetLocalEulerAngles(Vector(value, {0, 0, 0}, c));
      } else if (key == "scale") {
        o->localScale = Vector(value, {1, 1, 1}, c);
      } else if (key == "rect") {
        ReadRect(value, *o, c);
      } else {
        c.Fail("unknown member '" + key + "' of an object");
      }
    }
    if (j.contains("components")) {
      const Json& comps = j["components"];
      if (!comps.is_array()) Fail(path, "components", "expected an array");
      for (const Json& cj : comps) ReadComponent(cj, *o, path);
    }
    if (j.contains("children")) {
      const Json& kids = j["children"];
      if (!kids.is_array()) Fail(path, "children", "expected an array");
      for (const Json& k : kids) o->AdoptChild(ReadObject(k, o.get(), path));
    }
    return o;
  }

  void ReadRect(const Json& j, Object& o, LoadContext& c) {
    if (!j.is_object()) c.Fail("expected an object with anchor, pivot, size, position");
    // An empty "rect" is enough to give the object a rectangle with the default values.
    RectTransform& r = o.EnsureRect();
    for (auto& [key, value] : j.items()) {
      // A copy, so that an error names the inner member, such as "rect.pivot", while the caller's
      // context stays unchanged.
      LoadContext f = c;
      f.field = "rect." + key;
      // Sorted order puts "anchor" before "anchorMax" and "anchorMin", so it sets both corners and
      // the other two can then override one: anchor [0, 0] with anchorMax [1, 1] stretches from
      // (0, 0) to (1, 1).
      if (key == "anchor") {
        FieldCodec<Vec2>::Read(value, r.anchorMin, f);
        r.anchorMax = r.anchorMin;
      } else if (key == "anchorMin") {
        FieldCodec<Vec2>::Read(value, r.anchorMin, f);
      } else if (key == "anchorMax") {
        FieldCodec<Vec2>::Read(value, r.anchorMax, f);
      } else if (key == "pivot") {
        FieldCodec<Vec2>::Read(value, r.pivot, f);
      } else if (key == "size") {
        FieldCodec<Vec2>::Read(value, r.sizeDelta, f);
      } else if (key == "position") {
        Vec2 p;
        FieldCodec<Vec2>::Read(value, p, f);
        o.localPosition.x = p.x;  // the anchored position is the local position
        o.localPosition.y = p.y;
      } else {
        f.Fail("unknown member of a rect");
      }
    }
  }

  void ReadComponent(const Json& j, Object& o, const std::string& path) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
      Fail(path, "components", "every component needs a \"type\" text");
    const std::string type = j["type"].get<std::string>();
    const TypeInfo* info = Types::Find(type);
    // A registered type that is not a component is refused like an unknown one.
    if (!info || !info->isComponent) Fail(path, "type", "unknown component type '" + type + "'");
    std::unique_ptr<Component> c = info->create();
    Component* raw = c.get();
    // The object belongs to no world, so attaching only stores the component and sets its owner;
    // nothing is registered or activated.
    o.Attach(std::move(c));
    LoadContext ctx = Context(path + " (" + type + ")", "");
    if (j.contains("enabled")) {
      bool e = true;
      ctx.field = "enabled";
      FieldCodec<bool>::Read(j["enabled"], e, ctx);
      raw->SetEnabled(e);
    }
    Types::ReadFields(*info, info->toObject(raw), j, ctx, {"type", "enabled"});
  }

  std::string _file;
  Template& _out;
  std::vector<std::function<void()>> _fixups;
};
}  // namespace

// Does not empty the caches: screens and templates already loaded from the former folder are still
// returned until ClearCache.
void Loader::SetAssetDir(const std::string& dir) { assetDir() = dir; }
const std::string& Loader::AssetDir() { return assetDir(); }

// Leaves the template's name empty; Screen and TemplateRoot fill it in. When reading throws, the
// half-built template is released.
std::shared_ptr<Template> Loader::Parse(const Json& doc, const std::string& file) {
  auto t = std::make_shared<Template>();
  t->file = file;
  DocumentReader reader(file, *t);
  reader.Read(doc);
  return t;
}

std::shared_ptr<Template> Loader::ParseText(const std::string& text, const std::string& file) {
  Json doc;
  try {
    doc = Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw LoadError(file + ": not valid JSON: " + e.what());
  }
  return Parse(doc, file);
}

std::shared_ptr<Template> Loader::ParseFile(const std::string& path) { return ParseText(ReadWholeFile(path), path); }

// The reference stays valid until ClearCache, as the cache owns the template. A failed load leaves
// no entry, so the next call reads the file again.
const Template& Loader::Screen(const std::string& name) {
  auto& cache = screenCache();
  auto it = cache.find(name);
  if (it != cache.end()) return *it->second;
  const std::string path = AssetDir() + "/screens/" + name + ".json";
  auto t = ParseFile(path);
  t->name = name;
  return *cache.emplace(name, std::move(t)).first->second;
}

Object* Loader::TemplateRoot(const std::string& name) {
  auto& cache = templateCache();
  auto it = cache.find(name);
  if (it != cache.end()) return it->second->Root();
  if (name.find("..") != std::string::npos) throw LoadError("template name '" + name + "' may not contain ..");
  // If A names B and B names A, the second request for A arrives while A is still in the set and
  // ends here instead of recursing forever.
  if (loading().count(name)) throw LoadError("template '" + name + "' refers to itself");
  loading().insert(name);
  std::shared_ptr<Template> t;
  try {
    t = ParseFile(AssetDir() + "/" + name + ".json");
  } catch (...) {
    // The name has to go on failure as well, or each later attempt would be reported as a
    // self-reference.
    loading().erase(name);
    throw;
  }
  loading().erase(name);
  if (t->roots.size() != 1) throw LoadError(t->file + ": a template holds exactly one root object");
  t->name = name;
  // This shared pointer points at the root but shares ownership of the whole Template, so the tree
  // lives as long as either holder. It must be made before t is moved into the cache below.
  Assets::Add<Object>("template", name, std::shared_ptr<Object>(t, t->Root()));
  return cache.emplace(name, std::move(t)).first->second->Root();
}

// Ends the life of references obtained from Screen. The shared ownership passed to Assets::Add is
// not taken back here.
void Loader::ClearCache() {
  screenCache().clear();
  templateCache().clear();
}

}  // namespace engine
