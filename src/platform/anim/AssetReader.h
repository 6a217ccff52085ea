// Reading the animation assets (state machines and armatures) from JSON. Every error names the
// file and the place in it ("Weapon.json: clip 'BasicWeaponHit', key 2: time 0.9 is after the
// clip's length 0.5"), and unknown members fail so that a misspelt key is never silently ignored.
#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "core/JsonFwd.h"
#include "core/Reflection.h"
#include "core/Types.h"

namespace engine {

class AssetReader {
 public:
  AssetReader(std::string file, std::string place = "") : _file(std::move(file)), _place(std::move(place)) {}

  // A reader for a place inside this one ("clip 'Hit'", then "key 2").
  AssetReader At(const std::string& place) const;
  [[noreturn]] void Fail(const std::string& what) const;

  // Fails unless j is an object whose members are all among `allowed`.
  void Members(const Json& j, std::initializer_list<const char*> allowed) const;
  const Json& Required(const Json& j, const char* key) const;
  const Json& Array(const Json& j, const char* key) const;  // a required array member

  float Number(const Json& j, const char* key) const;  // required
  float Number(const Json& j, const char* key, float fallback) const;
  int Integer(const Json& j, const char* key, int fallback) const;
  bool Boolean(const Json& j, const char* key, bool fallback) const;
  std::string Text(const Json& j, const char* key) const;  // required
  std::string Text(const Json& j, const char* key, const std::string& fallback) const;
  Vec2 Vector(const Json& j, const char* key, Vec2 fallback) const;

  // Plain values (used for keyframe values).
  void Read(const Json& j, float& out) const;
  void Read(const Json& j, Vec2& out) const;
  void Read(const Json& j, Color& out) const;  // [r, g, b(, a)] in 0..1 or "#RRGGBB(AA)"

  // JSON text to a document; fails naming the file.
  static Json ParseText(const std::string& text, const std::string& file);
  // The text of <asset folder>/<folder>/<name>.json; false when there is no such file (or the
  // name is empty or climbs out of the folder).
  static bool ReadAssetFile(const std::string& folder, const std::string& name, std::string& text, std::string& path);

 private:
  std::string _file;
  std::string _place;
};

}  // namespace engine
