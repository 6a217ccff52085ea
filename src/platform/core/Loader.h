// The screen-description and template loader. A description is JSON under assets/:
//   screens/<Name>.json   { "objects": [ object, ... ] }
//   <template name>.json  one object (its root), e.g. templates/Coin.json, weapons/A001.json
// An object: { "name", "tag", "layer" (number or name), "active", "position", "rotation",
// "scale", "rect": { "anchor" | "anchorMin"/"anchorMax", "pivot", "size", "position" },
// "components": [ { "type": "GameManager", "enabled": true, "<Field>": value, ... } ],
// "children": [ object, ... ] }.
// Field values: numbers, texts, booleans, arrays; { "object": "Root/Child" } for an object (or
// the component of the field's type on it) of the same file; { "template": "weapons/A001" } for a
// template's root; { "asset": "kind/name" } for a named asset. Anything unknown, of the wrong
// type, or naming nothing fails with a LoadError naming the file, the object path and the field.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/JsonFwd.h"
#include "core/Object.h"
#include "core/Reflection.h"

namespace engine {

// A loaded description: prototype trees that belong to no world and are only ever copied.
class Template {
 public:
  std::string name;
  std::string file;
  std::vector<std::unique_ptr<Object>> roots;
  Object* Root() const { return roots.empty() ? nullptr : roots.front().get(); }
};

class Loader {
 public:
  // The one answer to "where are the assets": DefaultAssetDir() (core/AssetFolder.h) until a
  // folder is set.
  static void SetAssetDir(const std::string& dir);
  static const std::string& AssetDir();
  // Parses a description; `file` names it in error messages.
  static std::shared_ptr<Template> ParseText(const std::string& text, const std::string& file);
  static std::shared_ptr<Template> Parse(const Json& doc, const std::string& file);
  static std::shared_ptr<Template> ParseFile(const std::string& path);
  // assets/screens/<name>.json, parsed once.
  static const Template& Screen(const std::string& name);
  // The root of assets/<name>.json, parsed once (also reachable as the asset "template/<name>").
  static Object* TemplateRoot(const std::string& name);
  static void ClearCache();
};

}  // namespace engine
