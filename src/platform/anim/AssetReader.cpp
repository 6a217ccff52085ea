// The checked JSON reads of the animation assets and their error messages (see AssetReader.h).
#include "anim/AssetReader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "core/Loader.h"
#include "core/Reflection.h"

namespace engine {

// Reads typed values out of JSON and turns whatever does not fit into a LoadError that says where
// it happened. A reader holds a file name and a place, and At makes a new one with a longer place,
// leaving the original usable for the next entry. The named getters check presence and type before
// converting, and all complaints about a value end in Fail. The static functions come earlier in
// the path: ReadAssetFile fetches the text and ParseText makes the document.
AssetReader AssetReader::At(const std::string& place) const {
  return AssetReader(_file, _place.empty() ? place : _place + ", " + place);
}

// Always throws, and callers count on it: they go straight on to convert the value after the
// check. A message reads like "x.json: bone 'Body': a second bone of this name".
void AssetReader::Fail(const std::string& what) const {
  throw LoadError(_file + ": " + (_place.empty() ? "" : _place + ": ") + what);
}

// Refusing unknown keys catches a misspelt optional member, which would otherwise quietly take its
// default.
void AssetReader::Members(const Json& j, std::initializer_list<const char*> allowed) const {
  if (!j.is_object()) Fail("expected a JSON object");
  for (auto& [key, value] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) Fail("unknown member '" + key + "'");
  }
}

// The check must come first, since operator[] on a const Json has no defined result for a missing
// key. The reference points into j, so j must outlive it.
const Json& AssetReader::Required(const Json& j, const char* key) const {
  if (!j.contains(key)) Fail(std::string("missing \"") + key + "\"");
  return j[key];
}

const Json& AssetReader::Array(const Json& j, const char* key) const {
  const Json& a = Required(j, key);
  if (!a.is_array()) Fail(std::string("\"") + key + "\" must be an array");
  return a;
}

float AssetReader::Number(const Json& j, const char* key) const {
  const Json& v = Required(j, key);
  if (!v.is_number()) Fail(std::string("\"") + key + "\" must be a number");
  return v.get<float>();
}

// The fallback stands in only for an absent key; a null or a value of another type still fails.
float AssetReader::Number(const Json& j, const char* key, float fallback) const {
  return j.contains(key) ? Number(j, key) : fallback;
}

int AssetReader::Integer(const Json& j, const char* key, int fallback) const {
  if (!j.contains(key)) return fallback;
  // Judged by how the number is written: 2 passes, while 2.0 is a floating-point value and fails.
  if (!j[key].is_number_integer()) Fail(std::string("\"") + key + "\" must be an integer");
  return j[key].get<int>();
}

bool AssetReader::Boolean(const Json& j, const char* key, bool fallback) const {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_boolean()) Fail(std::string("\"") + key + "\" must be true or false");
  return j[key].get<bool>();
}

std::string AssetReader::Text(const Json& j, const char* key) const {
  const Json& v = Required(j, key);
  if (!v.is_string()) Fail(std::string("\"") + key + "\" must be a text");
  return v.get<std::string>();
}

std::string AssetReader::Text(const Json& j, const char* key, const std::string& fallback) const {
  // Here null counts as absent, unlike in the other getters, so "sprite": null means no sprite.
  if (!j.contains(key) || j[key].is_null()) return fallback;
  return Text(j, key);
}

Vec2 AssetReader::Vector(const Json& j, const char* key, Vec2 fallback) const {
  if (!j.contains(key)) return fallback;
  Vec2 v;
  // Read does not know the key, so the key is added to the place for its message.
  At(std::string("\"") + key + "\"").Read(j[key], v);
  return v;
}

void AssetReader::Read(const Json& j, float& out) const {
  if (!j.is_number()) Fail("expected a number");
  out = j.get<float>();
}

void AssetReader::Read(const Json& j, Vec2& out) const {
  // The size is tested before the elements, so j[0] and j[1] exist when they are looked at.
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) Fail("expected [x, y]");
  out = {j[0].get<float>(), j[1].get<float>()};
}

void AssetReader::Read(const Json& j, Color& out) const {
  try {
    LoadContext c;
    out = ReadColor(j, c);
  } catch (const LoadError&) {
    // Replaces the colour reader's own error with one that carries this file and place and shows
    // the offending value.
    Fail("bad colour " + j.dump() + ": expected [r, g, b] or [r, g, b, a] in 0..1, or \"#RRGGBB\"");
  }
}

Json AssetReader::ParseText(const std::string& text, const std::string& file) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    throw LoadError(file + ": not valid JSON: " + e.what());
  }
}

bool AssetReader::ReadAssetFile(const std::string& folder, const std::string& name, std::string& text,
                                std::string& path) {
  // Any name containing ".." is refused, even "a..b", while a slash is accepted and leads into a
  // subfolder.
  if (name.empty() || name.find("..") != std::string::npos) return false;
  path = Loader::AssetDir() + "/" + folder + "/" + name + ".json";
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace engine
